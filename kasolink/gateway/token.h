// The clients' bearer token: read once from a file only its owner can read, compared in constant
// time. The token itself is never logged.
#pragma once

#include <string>

namespace kasolink::gateway {

// Throws std::runtime_error naming the file when it is not a regular file of the running user
// with no rights for group or others, or holds no token of at least 16 characters. A systemd
// credential (a file in $CREDENTIALS_DIRECTORY) may instead be root's and readable by the group
// class (systemd's access-control entry for the service's user), never writable, nothing for
// others.
std::string readTokenFile(const std::string& path);

// Compares "Bearer TOKEN" with the token without an early exit on the first difference.
bool authorizationMatches(const std::string& header, const std::string& token);

}  // namespace kasolink::gateway
