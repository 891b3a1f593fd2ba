// Derives the WinZip AES keys of entries ahead of the one being extracted, on the extraction's
// worker pool. The key derivation (PBKDF2, 1000 rounds of HMAC-SHA1 per entry) costs far more than
// decrypting and inflating a typical small file, and it needs nothing but the password and the
// entry's salt, so it can run while earlier entries are still being decoded. The extraction thread
// still checks each entry's password verifier itself, in entry order, with the keys taken from
// here; a key not yet started when it is needed is derived by that thread instead of waited for.
// The derivations read the salts through archive streams kept open between them (at most one per
// worker), so that a many-entry archive is not opened again for every salt.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "lmzip/engine/archive/format/zip_header.h"
#include "lmzip/engine/crypto/winzip_aes.h"

namespace lmzip::engine {

class WorkerPool;
namespace platform {
class TFileStream;
}

class AesKeyPrefetch {
 public:
  explicit AesKeyPrefetch(std::string zipName) : zipName(std::move(zipName)) {}
  ~AesKeyPrefetch();
  AesKeyPrefetch(const AesKeyPrefetch&) = delete;
  AesKeyPrefetch& operator=(const AesKeyPrefetch&) = delete;

  // Posts the derivation of entry `index`'s keys with `password` to `pool` (AES entries only).
  // The pool must be destroyed before this object.
  void ask(WorkerPool& pool, int index, const TZipHeaderInfo& e, const std::string& password);
  // The keys of entry `index` derived with `password`, waiting for a derivation under way. Null
  // when none was asked for with that password, when it failed (the caller's own attempt then
  // reports why) or when it had not started: the caller derives them then.
  std::unique_ptr<WinZipAes> take(int index, const std::string& password);

 private:
  enum class State { Waiting, Running, Done };
  struct Slot {
    State state = State::Waiting;
    std::string password;
    std::unique_ptr<WinZipAes> keys;
  };
  void derive(int index, uint64_t localHeaderOffset, AesStrength strength);
  void forget(std::unordered_map<int, Slot>::iterator slot);  // under the lock
  bool readSalt(uint64_t localHeaderOffset, uint8_t* salt, size_t size);

  const std::string zipName;
  std::mutex mutex;
  std::condition_variable derived;
  std::unordered_map<int, Slot> slots;
  std::vector<std::unique_ptr<platform::TFileStream>> streams;  // idle ones, under the lock
};

}  // namespace lmzip::engine
