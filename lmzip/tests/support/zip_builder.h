// Builds small zip archives in memory for the engine tests: stored or zlib-deflated entries, with
// optional encryption, data descriptors, host, attributes, extra fields and deliberately wrong
// fields. Layouts after PKWARE APPNOTE 4.3.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/test_data.h"

namespace lmzip::testing {

// How a data descriptor is written: with or without its signature, with 32- or 64-bit sizes (the
// local header then has a Zip64 field holding zeros, as a streamed Zip64 entry has).
enum class DescriptorForm { Signed32, Unsigned32, Signed64, Unsigned64 };

struct ZipEntrySpec {
  std::string name;  // stored name bytes, "/" separated
  Bytes data;
  uint16_t method = 8;  // 0 stored or 8 deflated (zlib level 6); other ids store `data` raw
  std::optional<std::string> password;
  bool dataDescriptor = false;
  DescriptorForm descriptorForm = DescriptorForm::Signed32;
  uint8_t host = 0;
  uint32_t externalAttributes = 0x20;
  uint32_t dosDateTime = 0x5A2E6000;  // 2025-01-14 12:00:00
  uint16_t flags = 0;                 // extra flag bits (for example 0x800 UTF-8)
  std::string centralExtra;
  std::string localExtra;
  std::string comment;                 // the entry's file comment (central record)
  std::optional<uint32_t> storedSize;  // overrides the uncompressed size written in both headers
  std::optional<uint32_t> storedCrc;
};

// An entry with the given name and contents and every other field at its default.
ZipEntrySpec zipEntry(const std::string& name, const Bytes& data, uint16_t method = 8);
inline Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An Info-ZIP Unicode Path extra field (0x7075, version 1) giving `utf8` for the stored name `raw`.
std::string unicodePathExtra(const std::string& raw, const std::string& utf8);

// The archive bytes; `comment` goes into the end record.
Bytes buildZip(const std::vector<ZipEntrySpec>& entries, const std::string& comment = "");

}  // namespace lmzip::testing
