#pragma once
// A broken rule in a fuzz target: said on the standard error, then abort(),
// which libFuzzer reports as a crash and keeps the input that caused it.
// Written to file descriptor 2 itself: a target may have pointed the
// program's stderr stream elsewhere to catch what the reader reports.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                          \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      dprintf(STDERR_FILENO, "rule broken at %s:%d: %s\n", __FILE__, __LINE__, what); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
