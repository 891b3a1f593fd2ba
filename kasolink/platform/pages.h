// Memory taken from and given back to the system directly, outside the heap: a freed heap block
// may stay with the allocator, freed pages leave the process at once.
#pragma once

#include <cstddef>

namespace kasolink::platform {

// `bytes` of zeroed, readable and writable memory; throws std::bad_alloc when the system refuses.
void* allocatePages(size_t bytes);
// Gives back memory of allocatePages (`bytes` as allocated).
void releasePages(void* pages, size_t bytes);

}  // namespace kasolink::platform
