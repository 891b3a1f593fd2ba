// The published PBKDF2-HMAC-SHA1 vector of 16777216 rounds (RFC 6070): 33 million SHA-1 block
// compressions, a few seconds, so kept out of the unit tests (which have the other vectors).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lmzip/engine/crypto/pbkdf2_sha1.h"

namespace lmzip::engine {
namespace {

TEST(Pbkdf2Sha1RoundsTest, SixteenMillionRoundsMatchPublishedVector) {
  const std::string password = "password", salt = "salt";
  uint8_t out[20];
  pbkdf2HmacSha1(reinterpret_cast<const uint8_t*>(password.data()), password.size(),
                 reinterpret_cast<const uint8_t*>(salt.data()), salt.size(), 16777216, out, sizeof out);
  std::string text;
  for (const uint8_t b : out) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  EXPECT_EQ(text, "eefe3d61cd4da4e4e9945b3d6ba2158c2634e984");
}

}  // namespace
}  // namespace lmzip::engine
