#pragma once
// The state folder (XDG_STATE_HOME) of every ft that a test runs, where ft
// keeps its records of transfers broken off: one for each test, inside a
// folder of the test process's own that goes with it, so that no test
// touches the user's records and no two tests meet. ft makes the test's
// folder itself, as it makes a user's on first use.

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

namespace test_support {

// Made when the test program starts, before any child is forked, so that a
// child only ever names it.
inline TempFolder g_state_homes;

inline std::string TestStateHome() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "outside-tests";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return g_state_homes.Path(name);
}

}  // namespace test_support
