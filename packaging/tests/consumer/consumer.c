/* Calls into the installed library without a device: its version, and a result object's life. */
#include <kasolink.h>
#include <stdio.h>

int main(void) {
  ResultObject* result = createResultObject();
  if (result == NULL || getResultObjectLength(result) != 0) {
    fprintf(stderr, "consumer: a new result object is not empty\n");
    return 1;
  }
  destroyResultObject(result);
  printf("libkasolink version %d\n", getVersion());
  return 0;
}
