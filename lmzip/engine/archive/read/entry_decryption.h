// Opening an encrypted entry's data with a password, for both kinds of encryption the reader knows:
//
//   traditional  12-byte encryption header | data
//   WinZip AES   salt | 2-byte password verifier | data | 10-byte authentication code
//
// The password is judged by the header alone (the check byte; the AES verifier), before a byte
// of the entry is decoded, so that a wrong password never leaves anything behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/crypto/data_cipher.h"
#include "lmzip/engine/crypto/winzip_aes.h"

namespace lmzip::engine {

// Bytes of an encrypted entry's stored data in front of the data and behind it.
struct EncryptionFrame {
  uint64_t header = 0;
  uint64_t trailer = 0;
};

// The frame of an entry that is encrypted or AES (method 99); an AES entry's field must be Ok.
EncryptionFrame encryptionFrame(const TZipHeaderInfo& e);

// What makes an AES entry unreadable whatever the password: a missing or faulty 0x9901 field, or
// stored data too short for salt, verifier and code. Empty when nothing (or not AES).
std::string aesEntryProblem(const TZipHeaderInfo& e);

// Reads the entry's encryption header at `dataStart` and tries `password` on it: the cipher ready
// for the data, or nullptr when the password does not fit. A header that cannot be read raises
// EFatalUnzipError "Premature end of file reached". `derivedKeys`, when given, are the AES keys
// already derived from `password` and this entry's salt.
std::unique_ptr<DataCipher> openEntryCipher(const TZipHeaderInfo& e, TStream& stream, uint64_t dataStart,
                                            const std::string& password,
                                            std::unique_ptr<WinZipAes> derivedKeys = nullptr);

}  // namespace lmzip::engine
