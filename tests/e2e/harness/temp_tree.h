#pragma once
// The end-to-end tests' folder tree: the temporary folder the unit tests
// share (tests/unit/support/temp_folder.h).

#include "temp_folder.h"

namespace e2e {

using TempTree = test_support::TempFolder;

}  // namespace e2e
