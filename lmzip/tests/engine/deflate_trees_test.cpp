#include "lmzip/engine/codec/deflate_trees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace lmzip::engine::deflate {
namespace {

// Kraft sum of the used lengths, scaled by 2^15: exactly 2^15 for a complete prefix code.
uint64_t kraftSum(const std::vector<uint8_t>& lengths) {
  uint64_t sum = 0;
  for (uint8_t l : lengths) {
    if (l != 0) sum += uint64_t{1} << (kMaxBits - l);
  }
  return sum;
}

struct TreeCase {
  const char* name;
  std::vector<uint32_t> freq;
  int maxLength;
};

std::vector<uint32_t> fibonacci(int count) {
  std::vector<uint32_t> f(static_cast<size_t>(count));
  uint32_t a = 1, b = 1;
  for (auto& x : f) {
    x = a;
    uint32_t c = a + b;
    a = b;
    b = c;
  }
  return f;
}

std::vector<uint32_t> padded(std::vector<uint32_t> f, size_t size) {
  f.resize(size, 0);
  return f;
}

TEST(DeflateTreesTest, BuildsCompleteCodesWithinTheLengthLimit) {
  const TreeCase cases[] = {
      {"uniform 286", std::vector<uint32_t>(kLitCodes, 100), kMaxBits},
      {"fibonacci, needs the limit", padded(fibonacci(30), kLitCodes), kMaxBits},
      {"fibonacci, code-length limit", padded(fibonacci(19), kBitLengthCodes), kMaxBitLengthBits},
      {"skewed code lengths",
       {1, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597, 2584},
       kMaxBitLengthBits},
      {"two symbols", padded({0, 0, 0, 5, 0, 9}, kDistCodes), kMaxBits},
      {"one symbol high", padded({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, kDistCodes), kMaxBits},
      {"one symbol zero", padded({7}, kDistCodes), kMaxBits},
      {"no symbol", std::vector<uint32_t>(kDistCodes, 0), kMaxBits},
  };
  TreeBuilder builder;
  for (const TreeCase& c : cases) {
    std::vector<uint8_t> lengths(c.freq.size(), 99);
    int maxCode = builder.build(c.freq.data(), static_cast<int>(c.freq.size()), c.maxLength, lengths.data());
    int used = 0;
    int highest = -1;
    for (size_t n = 0; n < lengths.size(); ++n) {
      EXPECT_LE(lengths[n], c.maxLength) << c.name << ", symbol " << n;
      if (c.freq[n] != 0) {
        EXPECT_GT(lengths[n], 0) << c.name << ": used symbol " << n << " has no code";
      }
      if (lengths[n] != 0) {
        ++used;
        highest = static_cast<int>(n);
      }
    }
    EXPECT_GE(used, 2) << c.name;
    EXPECT_EQ(maxCode, highest) << c.name;
    EXPECT_EQ(kraftSum(lengths), uint64_t{1} << kMaxBits) << c.name << ": code is not complete";
  }
}

TEST(DeflateTreesTest, MoreFrequentSymbolsGetNoLongerCodes) {
  std::vector<uint32_t> freq = padded(fibonacci(40), kLitCodes);
  std::vector<uint8_t> lengths(freq.size());
  TreeBuilder builder;
  builder.build(freq.data(), static_cast<int>(freq.size()), kMaxBits, lengths.data());
  for (int n = 1; n < 40; ++n) EXPECT_LE(lengths[n], lengths[n - 1]) << "symbol " << n;
}

// Cost in bits of an optimal code without a length limit: the sum of the weights of all merges.
uint64_t optimalCost(const std::vector<uint32_t>& freq) {
  std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> queue;
  for (uint32_t f : freq) {
    if (f != 0) queue.push(f);
  }
  uint64_t cost = 0;
  while (queue.size() > 1) {
    uint64_t a = queue.top();
    queue.pop();
    uint64_t b = queue.top();
    queue.pop();
    cost += a + b;
    queue.push(a + b);
  }
  return cost;
}

TEST(DeflateTreesTest, CodesAreOptimalWhenTheLimitDoesNotBind) {
  // Seeded frequency tables shaped like blocks' symbol counts: many equal small counts (ties), a
  // few heavy symbols, unused symbols between.
  std::mt19937 random(17);
  for (int round = 0; round < 200; ++round) {
    const int count = round % 3 == 0 ? kDistCodes : kLitCodes;
    std::vector<uint32_t> freq(static_cast<size_t>(count));
    const uint32_t spread = round % 2 == 0 ? 8 : 5000;
    for (auto& f : freq) f = random() % 4 == 0 ? 0 : random() % spread;
    freq[static_cast<size_t>(round) % freq.size()] = 100000;
    std::vector<uint8_t> lengths(freq.size());
    TreeBuilder builder;
    builder.build(freq.data(), count, kMaxBits, lengths.data());
    uint64_t cost = 0;
    int longest = 0;
    for (size_t n = 0; n < freq.size(); ++n) {
      cost += uint64_t{freq[n]} * lengths[n];
      longest = std::max<int>(longest, lengths[n]);
    }
    if (longest < kMaxBits) {
      EXPECT_EQ(cost, optimalCost(freq)) << "round " << round;
    }
    EXPECT_EQ(kraftSum(lengths), uint64_t{1} << kMaxBits) << "round " << round;
  }
}

TEST(DeflateTreesTest, CanonicalCodesFollowRfc1951Example) {
  // RFC 1951 3.2.2: lengths (3, 3, 3, 3, 3, 2, 4, 4) give codes 010 011 100 101 110 00 1110 1111,
  // sent most significant bit first, so stored here reversed.
  const uint8_t lengths[8] = {3, 3, 3, 3, 3, 2, 4, 4};
  const unsigned msbFirst[8] = {0b010, 0b011, 0b100, 0b101, 0b110, 0b00, 0b1110, 0b1111};
  HuffCode codes[8];
  assignCodes(lengths, 8, codes);
  for (int n = 0; n < 8; ++n) {
    unsigned reversed = 0;
    for (int b = 0; b < lengths[n]; ++b) reversed |= ((msbFirst[n] >> b) & 1u) << (lengths[n] - 1 - b);
    EXPECT_EQ(codes[n].bits, reversed) << "symbol " << n;
    EXPECT_EQ(codes[n].length, lengths[n]);
  }
}

TEST(DeflateTreesTest, LengthRunsRestoreTheLengths) {
  struct Case {
    const char* name;
    std::vector<uint8_t> lengths;
  };
  std::vector<uint8_t> longZeros(200, 0);
  longZeros[0] = 5;
  longZeros[199] = 5;
  const Case cases[] = {
      {"distinct", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"run of 7 equal", {4, 4, 4, 4, 4, 4, 4, 2}},
      {"run of 3 equal", {4, 4, 4, 2}},
      {"zeros 3, 10, 11, 138 and more", longZeros},
      {"zero pairs", {0, 0, 5, 0, 0, 5, 0, 0, 0}},
      {"long equal run", std::vector<uint8_t>(40, 8)},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> decoded;
    forEachLengthRun(c.lengths.data(), static_cast<int>(c.lengths.size()) - 1,
                     [&](int symbol, unsigned extra, unsigned extraBits) {
                       ASSERT_LT(extra, 1u << extraBits) << c.name;
                       if (symbol < 16) {
                         decoded.push_back(static_cast<uint8_t>(symbol));
                       } else if (symbol == kRepeatPrevious) {
                         ASSERT_FALSE(decoded.empty()) << c.name;
                         decoded.insert(decoded.end(), extra + 3, decoded.back());
                       } else {
                         decoded.insert(decoded.end(), extra + (symbol == kRepeatZero3 ? 3 : 11), 0);
                       }
                     });
    EXPECT_EQ(decoded, c.lengths) << c.name;
  }
}

}  // namespace
}  // namespace lmzip::engine::deflate
