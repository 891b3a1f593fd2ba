// Text conversion with iconv (glibc), base64 by its table.
#include "gateway/text_codec.h"

#include <iconv.h>

#include <cerrno>

namespace kasolink::gateway {

namespace {

// Converts all of `in`; on a byte without a character either stops (nullopt) or writes
// `replacement` and goes on.
std::optional<std::string> convert(const char* to, const char* from, const std::string& in, const char* replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char chunk[4096];
  while (inLeft > 0) {
    char* outPtr = chunk;
    size_t outLeft = sizeof chunk;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(chunk, sizeof chunk - outLeft);
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    if (!replacement) {
      iconv_close(cd);
      return std::nullopt;
    }
    out += replacement;
    ++inPtr;
    --inLeft;
  }
  iconv_close(cd);
  return out;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::optional<std::string> utf8ToDevice(const std::string& utf8) {
  return convert("WINDOWS-1250", "UTF-8", utf8, nullptr);
}

std::string deviceToUtf8(const std::string& bytes) {
  return convert("UTF-8", "WINDOWS-1250", bytes, "\xEF\xBF\xBD").value_or(std::string());
}

std::string validUtf8(const std::string& text) {
  return convert("UTF-8", "UTF-8", text, "\xEF\xBF\xBD").value_or(std::string());
}

std::string base64Encode(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kBase64[(v >> s) & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v =
        static_cast<unsigned char>(bytes[i]) << 16 | (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0U);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += two ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  size_t padding = 0;
  for (char c : text) {
    if (c == '=') {
      ++padding;
      continue;
    }
    const char* p = c ? std::char_traits<char>::find(kBase64, 64, c) : nullptr;
    if (!p || padding) return std::nullopt;
    v = v << 6 | static_cast<unsigned>(p - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  if (padding > 2 || (text.size() % 4) != 0) return std::nullopt;
  return out;
}

}  // namespace kasolink::gateway
