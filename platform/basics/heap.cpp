/*
 * Counts requested bytes against a budget in front of calloc and free; blocks do not record their
 * size, so HeapFree relies on the caller's.
 */
#include "heap.h"

#include <cstdlib>

namespace platform {

namespace {
std::size_t budget = kDefaultHeapBudget;
std::size_t used = 0;
}  // namespace

void SetHeapBudget(std::size_t bytes) { budget = bytes; }
std::size_t HeapUsed() { return used; }
std::size_t MaxAvail() { return used >= budget ? 0 : budget - used; }

void* HeapAlloc(std::size_t bytes) {
  if (bytes > MaxAvail()) return nullptr;
  // calloc(1, 0) may answer nullptr, which would read as no memory.
  void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (block == nullptr) return nullptr;
  used += bytes;
  return block;
}

void HeapFree(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  std::free(block);
  used -= bytes <= used ? bytes : used;
}

}  // namespace platform
