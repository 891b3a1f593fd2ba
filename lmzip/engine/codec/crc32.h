// CRC-32 of the zip format (polynomial 0xEDB88320, reflected, initial and final XOR 0xFFFFFFFF),
// shared by the reader, the writer and the traditional encryption.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lmzip::engine {

// Continues a running CRC over `size` bytes. Start with 0; the result of one call is the `crc` of
// the next, so a stream can be fed piece by piece: crc32(crc32(0, a, n), b, m) == crc32 of a+b.
uint32_t crc32(uint32_t crc, const void* data, size_t size);

// The byte-wise table step that traditional encryption uses on its key registers.
uint32_t crc32Byte(uint32_t crc, uint8_t byte);

}  // namespace lmzip::engine
