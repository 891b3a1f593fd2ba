// Wire format of the fiscal device link, written down once for the library's encoder and decoder
// and for the simulator. docs/kasolink.md ("Wire protocol") describes the same layout in prose.
//
// Command frame:  1C <device> <command> { <field bytes> 00 }* 04, followed on the wire by a check
//                 byte, the XOR of every frame byte.
// Data block:     3A <L> <L+1 data bytes> <17 more | 03 last> <check>, check = XOR of 3A, L, data
//                 and terminator. A block carries 1..256 data bytes.
// Replies:        06 accepted; 15 <code> refused with a device code; 04 no (more) data;
//                 3A a block follows. On TCP, 11/13 are flow-control bytes (XON/XOFF).
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/link_format.h"

namespace kasolink::protocol {

inline constexpr uint8_t kFrameStart = 0x1C;
inline constexpr uint8_t kFieldEnd = 0x00;
inline constexpr uint8_t kEot = 0x04;
inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kNak = 0x15;
inline constexpr uint8_t kBlockStart = 0x3A;  // ':'
inline constexpr uint8_t kEtb = 0x17;         // block terminator: more blocks follow
inline constexpr uint8_t kEtx = 0x03;         // block terminator: last block; also the reply to it
// The TCP link's flow-control bytes, which its simulator answers.
using link::kXoff;
using link::kXon;

// Offsets inside a command frame.
inline constexpr size_t kFrameDeviceOffset = 1;
inline constexpr size_t kFrameCommandOffset = 2;
inline constexpr size_t kFrameFieldsOffset = 3;

// A block's length byte holds the number of data bytes minus one.
inline constexpr size_t kMaxBlockData = 256;
// Block overhead: start, length, terminator, check byte.
inline constexpr size_t kBlockOverhead = 4;

// XOR of all bytes, starting from 0: the check byte of a frame or a block.
inline uint8_t checkByte(const uint8_t* data, size_t size, uint8_t seed = 0) {
  for (size_t i = 0; i < size; ++i) seed ^= data[i];
  return seed;
}

}  // namespace kasolink::protocol
