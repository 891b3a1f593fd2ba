// CRC-32 of the zip format (polynomial 0xEDB88320, reflected, initial and final XOR 0xFFFFFFFF),
// shared by the reader, the writer and the traditional encryption.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lmzip::engine {

// Continues a running CRC over `size` bytes. Start with 0; the result of one call is the `crc` of
// the next, so a stream can be fed piece by piece: crc32(crc32(0, a, n), b, m) == crc32 of a+b.
uint32_t crc32(uint32_t crc, const void* data, size_t size);

// The CRC-32 of a followed by b, from crc32 of a (`first`), crc32 of b (`second`) and b's length:
// pieces of one stream checked apart (on several threads) give the CRC of the whole.
uint32_t crc32Combine(uint32_t first, uint32_t second, uint64_t secondSize);

// The ways to the value, narrowest first. crc32 takes the widest one the processor offers for the
// length; crc32Using is held to at most `widest`, so that each way can be checked against the
// others on one machine.
enum class Crc32Path { Table, Fold128, Fold512 };
bool crc32PathAvailable(Crc32Path path);
uint32_t crc32Using(Crc32Path widest, uint32_t crc, const void* data, size_t size);

// The byte-wise table step that traditional encryption uses on its key registers.
uint32_t crc32Byte(uint32_t crc, uint8_t byte);

}  // namespace lmzip::engine
