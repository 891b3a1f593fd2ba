// Texts between the gateway's JSON (UTF-8) and the device (Windows-1250), and base64 for bytes.
#pragma once

#include <optional>
#include <string>

namespace kasolink::gateway {

// nullopt when the text is not valid UTF-8 or holds a character Windows-1250 lacks.
std::optional<std::string> utf8ToDevice(const std::string& utf8);
// Every Windows-1250 byte has a character except five; those become U+FFFD.
std::string deviceToUtf8(const std::string& bytes);
// The text with each byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string validUtf8(const std::string& text);

std::string base64Encode(const std::string& bytes);
std::optional<std::string> base64Decode(const std::string& text);

}  // namespace kasolink::gateway
