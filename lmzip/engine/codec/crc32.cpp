// CRC-32 of the zip format (PKWARE APPNOTE 4.4.7): polynomial 0xEDB88320 in reflected form.
//
// Four ways to the same value, chosen by length and by what the processor offers:
// - one table lookup per byte, for the few bytes at the ends of a buffer;
// - "slicing by 8": eight tables, eight bytes per step, when carry-less multiplication is missing;
// - folding with carry-less multiplication (PCLMULQDQ), 64 bytes per step. The running 128-bit
//   remainder is multiplied forward by x^512 (or x^128) modulo the polynomial and added to the next
//   data; the last 16-byte remainder is then fed through the table like ordinary message bytes;
// - the same folding on four 512-bit registers (AVX-512 with VPCLMULQDQ), 256 bytes per step, for
//   buffers of 256 bytes or more; it ends in one 128-bit remainder and continues as above.
// Every table and folding constant is computed at compile time from the polynomial.
#include "lmzip/engine/codec/crc32.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LMZIP_CRC32_CLMUL 1
#endif

namespace lmzip::engine {
namespace {

constexpr uint32_t kPolyReflected = 0xEDB88320u;

using Tables = std::array<std::array<uint32_t, 256>, 8>;

// tables[0] is the classic byte table; tables[k][b] is the CRC of byte b followed by k zero bytes.
constexpr Tables makeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolyReflected ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (size_t k = 1; k < 8; ++k) {
    for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
  return t;
}

constexpr Tables kTables = makeTables();

// Polynomials over GF(2) modulo the CRC polynomial, in the reflected form of the CRC register:
// bit 31 is the coefficient of x^0, bit 0 that of x^31.
constexpr uint32_t kOneReflected = 1u << 31;

constexpr uint32_t multiplyModPoly(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (uint32_t term = kOneReflected; term != 0; term >>= 1) {
    if (a & term) product ^= b;
    b = (b & 1) ? (b >> 1) ^ kPolyReflected : b >> 1;  // b times x
  }
  return product;
}

// kSquares[k] = x^(2^k) modulo the polynomial: x^n is the product of those of n's set bits.
// Appending n bytes multiplies the CRC of what went before by x^(8n), so k reaches 3 + 63.
using Squares = std::array<uint32_t, 67>;
constexpr Squares makeSquares() {
  Squares s{};
  s[0] = kOneReflected >> 1;  // x
  for (size_t k = 1; k < s.size(); ++k) s[k] = multiplyModPoly(s[k - 1], s[k - 1]);
  return s;
}
constexpr Squares kSquares = makeSquares();

// x^(8 * bytes) modulo the polynomial.
uint32_t shiftByBytes(uint64_t bytes) {
  uint32_t power = kOneReflected;
  for (size_t k = 3; bytes != 0; bytes >>= 1, ++k) {
    if (bytes & 1) power = multiplyModPoly(kSquares[k], power);
  }
  return power;
}

inline uint32_t bytewise(uint32_t crc, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) crc = kTables[0][(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// Works on the inverted register (no pre- or post-inversion).
uint32_t sliceBy8(uint32_t crc, const uint8_t* p, size_t n) {
  while (n >= 8) {
    uint32_t lo;
    uint32_t hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    if constexpr (std::endian::native != std::endian::little) {
      lo = __builtin_bswap32(lo);
      hi = __builtin_bswap32(hi);
    }
    lo ^= crc;
    crc = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^ kTables[4][lo >> 24] ^
          kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^ kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
    p += 8;
    n -= 8;
  }
  return bytewise(crc, p, n);
}

#ifdef LMZIP_CRC32_CLMUL

// x^n mod P in the reflected 33-bit form that a carry-less multiply of reflected data expects:
// the 32-bit remainder bit-reversed and shifted left by one.
constexpr uint64_t foldConstant(unsigned n) {
  uint64_t v = 1;  // normal (non-reflected) representation, degree < 32
  for (unsigned i = 0; i < n; ++i) {
    v <<= 1;
    if (v & (uint64_t{1} << 32)) v ^= 0x104C11DB7u;
  }
  uint64_t r = 0;
  for (int b = 0; b < 32; ++b) {
    if (v & (uint64_t{1} << b)) r |= uint64_t{1} << (31 - b);
  }
  return r << 1;
}

// Folding a 128-bit remainder forward by D bits multiplies its low half by x^(D+32) and its high
// half by x^(D-32) (modulo the polynomial, in the reflected forms above).
constexpr uint64_t kFold512Low = foldConstant(512 + 32);
constexpr uint64_t kFold512High = foldConstant(512 - 32);
constexpr uint64_t kFold128Low = foldConstant(128 + 32);
constexpr uint64_t kFold128High = foldConstant(128 - 32);
static_assert(kFold512Low == 0x154442BD4 && kFold512High == 0x1C6E41596);
static_assert(kFold128Low == 0x1751997D0 && kFold128High == 0x0CCAA009E);

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i acc, __m128i k, __m128i data) {
  __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
  __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), data);
}

__attribute__((target("pclmul,sse2"))) inline __m128i load128(const uint8_t* q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// Folds the remaining whole 16-byte blocks into `x` and finishes with the table. Returns the
// inverted register like sliceBy8.
__attribute__((target("pclmul,sse2"))) uint32_t finishFold(__m128i x, const uint8_t* p, size_t n) {
  const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128High), static_cast<long long>(kFold128Low));
  while (n >= 16) {
    x = fold(x, k128, load128(p));
    p += 16;
    n -= 16;
  }
  alignas(16) uint8_t rest[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(rest), x);
  return sliceBy8(sliceBy8(0, rest, 16), p, n);
}

// Requires n >= 64. Returns the inverted register like sliceBy8.
__attribute__((target("pclmul,sse2"))) uint32_t clmulFold(uint32_t crc, const uint8_t* p, size_t n) {
  const __m128i k512 = _mm_set_epi64x(static_cast<long long>(kFold512High), static_cast<long long>(kFold512Low));
  const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128High), static_cast<long long>(kFold128Low));

  // The register enters as the first four message bytes XORed with it.
  __m128i x0 = _mm_xor_si128(load128(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = load128(p + 16);
  __m128i x2 = load128(p + 32);
  __m128i x3 = load128(p + 48);
  p += 64;
  n -= 64;
  while (n >= 64) {
    x0 = fold(x0, k512, load128(p));
    x1 = fold(x1, k512, load128(p + 16));
    x2 = fold(x2, k512, load128(p + 32));
    x3 = fold(x3, k512, load128(p + 48));
    p += 64;
    n -= 64;
  }
  x1 = fold(x0, k128, x1);
  x2 = fold(x1, k128, x2);
  x3 = fold(x2, k128, x3);
  return finishFold(x3, p, n);
}

// The same folding on 512-bit registers (four 16-byte lanes each, VPCLMULQDQ), four of them:
// 256 bytes per step. Requires n >= 256.
constexpr uint64_t kFold2048Low = foldConstant(2048 + 32);
constexpr uint64_t kFold2048High = foldConstant(2048 - 32);
constexpr uint64_t kFold384Low = foldConstant(384 + 32);
constexpr uint64_t kFold384High = foldConstant(384 - 32);
constexpr uint64_t kFold256Low = foldConstant(256 + 32);
constexpr uint64_t kFold256High = foldConstant(256 - 32);

#define LMZIP_CRC32_WIDE_TARGET __attribute__((target("avx512f,vpclmulqdq,pclmul,sse2")))

LMZIP_CRC32_WIDE_TARGET inline __m512i fold512(__m512i acc, __m512i k, __m512i data) {
  const __m512i lo = _mm512_clmulepi64_epi128(acc, k, 0x00);
  const __m512i hi = _mm512_clmulepi64_epi128(acc, k, 0x11);
  return _mm512_ternarylogic_epi64(lo, hi, data, 0x96);  // lo ^ hi ^ data
}

LMZIP_CRC32_WIDE_TARGET inline __m512i broadcast(uint64_t low, uint64_t high) {
  const auto l = static_cast<long long>(low);
  const auto h = static_cast<long long>(high);
  return _mm512_set_epi64(h, l, h, l, h, l, h, l);
}

LMZIP_CRC32_WIDE_TARGET inline __m512i load(const uint8_t* q) { return _mm512_loadu_si512(q); }

LMZIP_CRC32_WIDE_TARGET uint32_t wideFold(uint32_t crc, const uint8_t* p, size_t n) {
  const __m512i k2048 = broadcast(kFold2048Low, kFold2048High);
  const __m512i k512 = broadcast(kFold512Low, kFold512High);

  __m512i x0 = _mm512_xor_si512(load(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))));
  __m512i x1 = load(p + 64);
  __m512i x2 = load(p + 128);
  __m512i x3 = load(p + 192);
  p += 256;
  n -= 256;
  while (n >= 256) {
    x0 = fold512(x0, k2048, load(p));
    x1 = fold512(x1, k2048, load(p + 64));
    x2 = fold512(x2, k2048, load(p + 128));
    x3 = fold512(x3, k2048, load(p + 192));
    p += 256;
    n -= 256;
  }
  x1 = fold512(x0, k512, x1);
  x2 = fold512(x1, k512, x2);
  x3 = fold512(x2, k512, x3);
  while (n >= 64) {
    x3 = fold512(x3, k512, load(p));
    p += 64;
    n -= 64;
  }
  // The four lanes, earliest first, are 48, 32 and 16 bytes ahead of the last one: each folds
  // forward by its own distance (lane 3 by none; its constants are unused) and all add up.
  const __m512i kLanes =
      _mm512_set_epi64(0, 0, static_cast<long long>(kFold128High), static_cast<long long>(kFold128Low),
                       static_cast<long long>(kFold256High), static_cast<long long>(kFold256Low),
                       static_cast<long long>(kFold384High), static_cast<long long>(kFold384Low));
  const __m512i moved =
      _mm512_xor_si512(_mm512_clmulepi64_epi128(x3, kLanes, 0x00), _mm512_clmulepi64_epi128(x3, kLanes, 0x11));
  // GCC 12's lane extraction passes an undefined vector for its unused mask operand.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
  __m128i x = _mm512_extracti32x4_epi32(x3, 3);
  x = _mm_xor_si128(x, _mm512_castsi512_si128(moved));
  x = _mm_xor_si128(x, _mm512_extracti32x4_epi32(moved, 1));
  x = _mm_xor_si128(x, _mm512_extracti32x4_epi32(moved, 2));
#pragma GCC diagnostic pop
  return finishFold(x, p, n);
}

bool haveWide() {
  static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
  return have;
}

bool haveClmul() {
  static const bool have = __builtin_cpu_supports("pclmul");
  return have;
}

#endif

}  // namespace

// The register after a and b is a's register moved on over |b| zero bytes, plus what b alone gives
// from a zero register; the pre- and post-inversions of the two CRCs cancel out in that sum.
uint32_t crc32Combine(uint32_t first, uint32_t second, uint64_t secondSize) {
  return multiplyModPoly(shiftByBytes(secondSize), first) ^ second;
}

uint32_t crc32Byte(uint32_t crc, uint8_t byte) { return kTables[0][(crc ^ byte) & 0xFF] ^ (crc >> 8); }

bool crc32PathAvailable(Crc32Path path) {
  switch (path) {
    case Crc32Path::Table:
      return true;
#ifdef LMZIP_CRC32_CLMUL
    case Crc32Path::Fold128:
      return haveClmul();
    case Crc32Path::Fold512:
      return haveWide();
#endif
    default:
      return false;
  }
}

uint32_t crc32Using(Crc32Path widest, uint32_t crc, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  crc = ~crc;
#ifdef LMZIP_CRC32_CLMUL
  if (widest >= Crc32Path::Fold512 && size >= 256 && haveWide()) return ~wideFold(crc, p, size);
  if (widest >= Crc32Path::Fold128 && size >= 64 && haveClmul()) return ~clmulFold(crc, p, size);
#else
  (void)widest;
#endif
  return ~sliceBy8(crc, p, size);
}

uint32_t crc32(uint32_t crc, const void* data, size_t size) { return crc32Using(Crc32Path::Fold512, crc, data, size); }

}  // namespace lmzip::engine
