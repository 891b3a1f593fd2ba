// The file calls that make a state file's replacement durable and whole, on POSIX
// (durable_file_posix.cpp) and on Windows (durable_file_windows.cpp).
#pragma once

namespace kasolink::sim {

// Creates a new file from `pattern` (its last six characters "XXXXXX" become unique, written back
// into `pattern`), exclusively, for reading and writing; the descriptor, or -1 with errno set.
int createUniqueFile(char* pattern);
// Writes what the system holds of the file to the disk; 0 on success.
int syncFile(int fd);
// Renames `from` to `to`, replacing `to` when it exists; 0 on success.
int replaceFile(const char* from, const char* to);

}  // namespace kasolink::sim
