/*
 * kasolink-example-receipt: a point-of-sale host in plain C that sells one receipt through
 * libkasolink.
 *
 * It opens the link named on its command line, begins a selling day, prints a receipt with three
 * items (one with a Czech name, sent in Windows-1250), a percentage discount on the last item and
 * two payments (card, then cash with change), reads the last receipt and the journal back into a
 * result object, prints both, and closes the link. Any failing call stops the program with the
 * export's name and its return code; the exit status is then 1 (2 for a usage error).
 *
 *   kasolink-example-receipt [--log FILE] [--raw-log FILE] PORT
 *   kasolink-example-receipt --log fmlog.txt 127.0.0.1:64000
 */
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif
#include <stdio.h>
#include <string.h>

#include <kasolink.h>

#define DEVICE 1

static const char* program = "kasolink-example-receipt";

static void usage(FILE* out) {
  fprintf(out,
          "Usage: %s [--log FILE] [--raw-log FILE] PORT\n"
          "Sells one receipt on the fiscal printer at PORT and reads it back.\n"
          "\n"
          "  PORT            host[:port] (TCP, port 64000 when omitted), COMn or /dev/... (serial)\n"
          "  --log FILE      call log file (default fmlog.txt in the current directory)\n"
          "  --raw-log FILE  also record every byte sent and received in FILE\n"
          "  --help          this text\n"
          "\n"
          "Exit status: 0 when the receipt was printed and read back, 1 when a call failed,\n"
          "2 for a usage error.\n",
          program);
}

/* Reports a failed export; returns nonzero when rc is a failure. */
static int failed(const char* exportName, int rc) {
  if (rc == KASOLINK_OK) return 0;
  fprintf(stderr, "%s: %s failed with code %d\n", program, exportName, rc);
  return 1;
}

#ifdef _WIN32
/* Writes Windows-1250 bytes to the console, switched to that code page; a 0x00 byte is a blank. */
static void writeText(const char* bytes, int length) {
  int i;
  SetConsoleOutputCP(1250);
  for (i = 0; i < length; ++i) putchar(bytes[i] == '\0' ? ' ' : bytes[i]);
}
#else
/* Writes Windows-1250 bytes to the terminal as UTF-8; a 0x00 byte is shown as a blank. Falls back
 * to the bytes as they are when no converter exists. */
static void writeText(const char* bytes, int length) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
  int i;
  for (i = 0; i < length; ++i) {
    char in = bytes[i] == '\0' ? ' ' : bytes[i];
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    if (cd == (iconv_t)-1 || iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == (size_t)-1) {
      putchar(in); /* no converter, or a byte without a character in the code page */
    } else {
      fwrite(out, 1, sizeof out - outLeft, stdout);
    }
  }
  if (cd != (iconv_t)-1) iconv_close(cd);
}
#endif

/* Writes the bytes held by the result object under a title line. */
static void printResult(const char* title, ResultObject* result) {
  const int length = getResultObjectLength(result);
  const char* bytes = getResultObjectString(result);
  printf("--- %s (%d bytes)\n", title, length);
  writeText(bytes, length);
  if (length > 0 && bytes[length - 1] != '\n') putchar('\n');
}

/* The sale: every step must succeed. Returns 0 or 1. */
static int sellReceipt(void) {
  int row = 1;
  /* "Chléb žitný" (rye bread) in Windows-1250: é = E9, ž = 9E, ý = FD. */
  static const char breadName[] =
      "Chl\xE9"
      "b \x9E"
      "itn\xFD";

  if (failed("sellingDayBegin", sellingDayBegin(DEVICE, 0))) return 1;
  if (failed("paragonBegin", paragonBegin(DEVICE, row++, 0, 0, 0, 0, 0))) return 1;
  if (failed("itemSale", itemSale(DEVICE, row++, breadName, 2.49, 'A', 1.0, 2.49, "ks"))) goto cancel;
  if (failed("itemSale", itemSale(DEVICE, row++, "Mleko 1 l", 1.78, 'B', 2.0, 0.89, "ks"))) goto cancel;
  if (failed("itemSale", itemSale(DEVICE, row++, "Jablka", 2.00, 'C', 1.25, 1.60, "kg"))) goto cancel;
  /* 10 % off the apples: operation 0 is a percentage discount; a blank VAT letter means the item's. */
  if (failed("itemDiscount", itemDiscount(DEVICE, row++, "Sleva 10 %", 0, 10.0, ' '))) goto cancel;
  /* Total 6.07: 4.00 by card (exactly), the rest in cash with 5.00 tendered (change 2.93). */
  if (failed("payment", payment(DEVICE, row++, 2, 4.00, 0.0, 0.0, "Karta"))) goto cancel;
  if (failed("payment", payment(DEVICE, row++, 1, 2.07, 5.00, 0.0, "Hotovost"))) goto cancel;
  if (failed("paragonEnd", paragonEnd(DEVICE, row, 0))) goto cancel;
  return 0;

cancel:
  /* Leave no half-done receipt open on the device. */
  if (destroyParagon(DEVICE, row, "zruseno") != KASOLINK_OK) {
    fprintf(stderr, "%s: the open receipt could not be cancelled\n", program);
  }
  return 1;
}

/* Reads the last receipt and the journal back and prints them. Returns 0 or 1. */
static int readBack(void) {
  ResultObject* result = createResultObject();
  int status = 1;
  if (!result) {
    fprintf(stderr, "%s: createResultObject: out of memory\n", program);
    return 1;
  }
  if (!failed("getLastParagonResultObject", getLastParagonResultObject(DEVICE, result))) {
    printResult("last receipt", result);
    if (!failed("getJournal_ResultObject", getJournal_ResultObject(DEVICE, result))) {
      printResult("journal", result);
      status = 0;
    }
  }
  destroyResultObject(result);
  return status;
}

int main(int argc, char** argv) {
  const char* port = NULL;
  int status;
  int i;

  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      usage(stdout);
      return 0;
    } else if (strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      setLogginOn(argv[++i]);
    } else if (strcmp(argv[i], "--raw-log") == 0 && i + 1 < argc) {
      setRawLogginOn(argv[++i]);
    } else if (argv[i][0] == '-' || port != NULL) {
      fprintf(stderr, "%s: unexpected argument '%s'\n", program, argv[i]);
      usage(stderr);
      return 2;
    } else {
      port = argv[i];
    }
  }
  if (port == NULL) {
    fprintf(stderr, "%s: no PORT given\n", program);
    usage(stderr);
    return 2;
  }

  if (openFM(port) != KASOLINK_OK) {
    fprintf(stderr, "%s: openFM failed with code %d: cannot open '%s'\n", program, KASOLINK_ERR_OPEN, port);
    closeFM();
    return 1;
  }
  status = sellReceipt();
  if (status == 0) status = readBack();
  closeFM();
  if (status == 0) printf("receipt printed and read back\n");
  return status;
}
