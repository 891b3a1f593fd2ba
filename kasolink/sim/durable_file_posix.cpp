// Durable file calls on POSIX (durable_file.h).
#include "sim/durable_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace kasolink::sim {

int createUniqueFile(char* pattern) { return mkstemp(pattern); }
int syncFile(int fd) { return fsync(fd); }
int replaceFile(const char* from, const char* to) { return std::rename(from, to); }

}  // namespace kasolink::sim
