#include "data/RowDictionary.h"

#include <sys/mman.h>

#include <algorithm>

namespace row_memory {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Smaller blocks gain little from huge pages and could leave most of one unused.
constexpr size_t kHugeBlock = 2 * kHugePage;

std::align_val_t AlignmentFor(size_t bytes, size_t align) {
  return std::align_val_t(bytes >= kHugeBlock ? kHugePage : std::max(align, alignof(std::max_align_t)));
}

}  // namespace

void* Allocate(size_t bytes, size_t align) {
  void* block = ::operator new(bytes, AlignmentFor(bytes, align));
#ifdef MADV_HUGEPAGE
  // Advice only: where the kernel declines, the block keeps small pages.
  if (bytes >= kHugeBlock) madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
  return block;
}

void Free(void* block, size_t bytes, size_t align) { ::operator delete(block, AlignmentFor(bytes, align)); }

}  // namespace row_memory
