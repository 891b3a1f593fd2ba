/* kasolink-demo-host: a host application in C that runs a receipt lifecycle through
 * libkasolink. Usage: kasolink-demo-host ADDRESS CALL_LOG RAW_LOG */
#include <stdio.h>

#include "kasolink.h"

/* Runs a fixed receipt sequence and prints the code of each step. Both logs are switched on before
   the link is opened. A failing step does not stop the sequence; it sets this flag, which becomes
   the exit code. */
static int failed = 0;

static void check(const char* what, int rc) {
  printf("%-32s -> %d\n", what, rc);
  /* Any nonzero code counts, even the 21 that the simulator test accepts from sellingDayBegin. */
  if (rc != 0) failed = 1;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s ADDRESS CALL_LOG RAW_LOG\n", argv[0]);
    return 2;
  }
  setLogginOn(argv[2]);
  setRawLogginOn(argv[3]);
  printf("library version %d\n", getVersion());
  if (openFM(argv[1]) != 0) {
    fprintf(stderr, "cannot open the link to %s\n", argv[1]);
    return 1;
  }
  check("sellingDayBegin(1, 0)", sellingDayBegin(1, 0));
  check("paragonBegin(1, 1, 0, 0, 0, 0, 0)", paragonBegin(1, 1, 0, 0, 0, 0, 0));
  check("paragonEnd(1, 2, 0)", paragonEnd(1, 2, 0));
  check("repeatParagon(1)", repeatParagon(1));
  check("paragonBegin(1, 1, 0, 0, 0, 0, 0)", paragonBegin(1, 1, 0, 0, 0, 0, 0));
  check("destroyParagon(1, 2, \"demo\")", destroyParagon(1, 2, "demo"));
  closeFM();
  return failed;
}
