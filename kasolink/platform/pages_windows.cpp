// Pages by VirtualAlloc: reserved and committed together, released whole.
#include <windows.h>

#include <new>

#include "platform/pages.h"

namespace kasolink::platform {

void* allocatePages(size_t bytes) {
  void* pages = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!pages) throw std::bad_alloc();
  return pages;
}

void releasePages(void* pages, size_t /*bytes: a release frees the whole allocation*/) {
  ::VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace kasolink::platform
