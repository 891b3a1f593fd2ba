// PBKDF2-HMAC-SHA1 of the WinZip AES key derivation: the published test vectors (RFC 6070; its
// 16777216-round vector is in tests/slow), and agreement with Nettle's own PBKDF2 over random
// passwords on both sides of the 64-byte HMAC block (longer ones are hashed first), the salt sizes
// of the three strengths and odd ones, and output lengths that end inside, at and across the
// 20-byte blocks.
#include "lmzip/engine/crypto/pbkdf2_sha1.h"

#include <gtest/gtest.h>
#include <nettle/pbkdf2.h>

#include <random>
#include <string>
#include <vector>

namespace lmzip::engine {
namespace {

std::string hex(const std::vector<uint8_t>& bytes) {
  static const char* const digits = "0123456789abcdef";
  std::string text;
  for (const uint8_t b : bytes) text += {digits[b >> 4], digits[b & 15]};
  return text;
}

std::vector<uint8_t> derive(const std::string& password, const std::string& salt, unsigned iterations, size_t size) {
  std::vector<uint8_t> out(size);
  pbkdf2HmacSha1(reinterpret_cast<const uint8_t*>(password.data()), password.size(),
                 reinterpret_cast<const uint8_t*>(salt.data()), salt.size(), iterations, out.data(), out.size());
  return out;
}

TEST(Pbkdf2Sha1Test, MatchesPublishedVectors) {
  using namespace std::string_literals;
  struct Case {
    std::string password, salt;
    unsigned iterations;
    size_t size;
    std::string expected;
  };
  const Case cases[] = {
      {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {"pass\0word"s, "sa\0lt"s, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(derive(c.password, c.salt, c.iterations, c.size)), c.expected)
        << c.password.size() << "-byte password, " << c.iterations << " rounds";
  }
}

TEST(Pbkdf2Sha1Test, AgreesWithNettleOnRandomInputs) {
  std::mt19937 random(6070);
  auto bytes = [&](size_t size) {
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(random());
    return text;
  };
  // Password sizes around the HMAC block (64) always, then random ones; every password meets
  // each salt size in turn and a random output length and round count.
  std::vector<size_t> passwordSizes = {0, 1, 19, 20, 21, 55, 56, 63, 64, 65, 128, 200};
  while (passwordSizes.size() < 300) passwordSizes.push_back(random() % 201);
  const size_t saltSizes[] = {8, 12, 16, 0, 5, 36, 55, 56, 64, 100};
  const unsigned roundCounts[] = {1, 2, 3, 64, 1000};
  for (size_t i = 0; i < passwordSizes.size(); ++i) {
    const std::string password = bytes(passwordSizes[i]);
    const std::string salt = bytes(saltSizes[i % std::size(saltSizes)]);
    const unsigned iterations = roundCounts[random() % std::size(roundCounts)];
    const size_t size = i < 100 ? i + 1 : 1 + random() % 100;
    std::vector<uint8_t> expected(size);
    nettle_pbkdf2_hmac_sha1(password.size(), reinterpret_cast<const uint8_t*>(password.data()), iterations,
                            salt.size(), reinterpret_cast<const uint8_t*>(salt.data()), size, expected.data());
    EXPECT_EQ(hex(derive(password, salt, iterations, size)), hex(expected))
        << "case " << i << ": " << password.size() << "-byte password, " << salt.size() << "-byte salt, "
        << iterations << " rounds, " << size << " bytes";
  }
}

// A shorter output is the start of a longer one: only whole 20-byte blocks are derived and the
// last one cut, so no block depends on how many follow.
TEST(Pbkdf2Sha1Test, ShorterOutputIsPrefixOfLonger) {
  const std::vector<uint8_t> full = derive("password", "0123456789abcdef", 1000, 66);
  for (const size_t size : {1, 19, 20, 21, 40, 41, 65}) {
    const std::vector<uint8_t> part = derive("password", "0123456789abcdef", 1000, size);
    EXPECT_EQ(hex(part), hex({full.begin(), full.begin() + static_cast<ptrdiff_t>(size)})) << size << " bytes";
  }
}

}  // namespace
}  // namespace lmzip::engine
