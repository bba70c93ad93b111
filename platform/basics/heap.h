#pragma once
// The program's heap: an accounting allocator with a budget. "The largest
// block the heap can provide" is the budget left, so a test can lower the
// budget and reach every "no memory" path of the kit and the program.

#include <cstddef>

namespace platform {

constexpr std::size_t kDefaultHeapBudget = 640 * 1024;

void SetHeapBudget(std::size_t bytes);
std::size_t HeapUsed();
// The largest block that can still be had.
std::size_t MaxAvail();

// Memory from the budget; nullptr when the budget is exhausted.
void* HeapAlloc(std::size_t bytes);
// Gives back a block from HeapAlloc with the size it was asked for; nullptr: nothing.
void HeapFree(void* block, std::size_t bytes);

}  // namespace platform
