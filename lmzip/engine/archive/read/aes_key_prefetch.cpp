#include "lmzip/engine/archive/read/aes_key_prefetch.h"

#include <openssl/crypto.h>

#include "lmzip/engine/archive/read/entry_decryption.h"
#include "lmzip/engine/archive/util/worker_pool.h"
#include "lmzip/engine/platform/stream.h"

namespace lmzip::engine {

AesKeyPrefetch::~AesKeyPrefetch() {
  for (auto& [index, slot] : slots) OPENSSL_cleanse(slot.password.data(), slot.password.size());
}

void AesKeyPrefetch::ask(WorkerPool& pool, int index, const TZipHeaderInfo& e, const std::string& password) {
  if (!e.IsAes() || !aesEntryProblem(e).empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto [slot, added] = slots.try_emplace(index);
    if (!added) return;
    slot->second.password = password;
  }
  const uint64_t offset = e.LocalHeaderOffset;
  const AesStrength strength = e.Aes.keyStrength();
  pool.post([this, index, offset, strength] { derive(index, offset, strength); });
}

void AesKeyPrefetch::derive(int index, uint64_t localHeaderOffset, AesStrength strength) {
  std::string password;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto slot = slots.find(index);
    if (slot == slots.end() || slot->second.state != State::Waiting) return;  // taken over
    slot->second.state = State::Running;
    password = slot->second.password;
  }
  std::unique_ptr<WinZipAes> keys;
  try {
    uint8_t salt[kAesMaxSaltSize];
    if (readSalt(localHeaderOffset, salt, aesSaltSize(strength))) {
      keys = std::make_unique<WinZipAes>(password, strength, salt);
    }
  } catch (...) {
    // Whatever went wrong here goes wrong again for the extraction thread, which reports it.
  }
  OPENSSL_cleanse(password.data(), password.size());
  {
    std::lock_guard<std::mutex> lock(mutex);
    Slot& slot = slots[index];
    slot.keys = std::move(keys);
    slot.state = State::Done;
  }
  derived.notify_all();
}

bool AesKeyPrefetch::readSalt(uint64_t localHeaderOffset, uint8_t* salt, size_t size) {
  std::unique_ptr<platform::TFileStream> stream;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!streams.empty()) {
      stream = std::move(streams.back());
      streams.pop_back();
    }
  }
  if (!stream) stream = std::make_unique<platform::TFileStream>(zipName, platform::TFileStream::ReadOnly);
  uint64_t dataStart;
  bool read = false;
  if (readLocalDataStart(*stream, localHeaderOffset, dataStart)) {
    stream->Seek(dataStart);
    read = stream->ReadExact(salt, size);
  }
  std::lock_guard<std::mutex> lock(mutex);
  streams.push_back(std::move(stream));
  return read;
}

std::unique_ptr<WinZipAes> AesKeyPrefetch::take(int index, const std::string& password) {
  std::unique_lock<std::mutex> lock(mutex);
  auto slot = slots.find(index);
  if (slot == slots.end()) return nullptr;
  if (slot->second.state == State::Running) {
    derived.wait(lock, [&] { return slot->second.state == State::Done; });
  }
  std::unique_ptr<WinZipAes> keys;
  if (slot->second.state == State::Done && slot->second.password == password) keys = std::move(slot->second.keys);
  forget(slot);
  return keys;
}

void AesKeyPrefetch::forget(std::unordered_map<int, Slot>::iterator slot) {
  OPENSSL_cleanse(slot->second.password.data(), slot->second.password.size());
  slots.erase(slot);
}

}  // namespace lmzip::engine
