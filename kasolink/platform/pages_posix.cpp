// Pages by anonymous private mappings.
#include <sys/mman.h>

#include <new>

#include "platform/pages.h"

namespace kasolink::platform {

void* allocatePages(size_t bytes) {
  void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap signals failure with MAP_FAILED, which is not null.
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return pages;
}

// munmap frees just the range given, so too small a `bytes` leaves trailing pages mapped.
void releasePages(void* pages, size_t bytes) { ::munmap(pages, bytes); }

}  // namespace kasolink::platform
