#pragma once
// The DOS layer's tests and those over it: host folders from the shared
// temporary folder, file times set to a date, and a critical-error hook that
// fails each critical error at once.

#include "temp_folder.h"

using test_support::SetLocalTime;
using test_support::SetTime;
using test_support::TempFolder;

inline bool FailingCriticalErrorHook(int /*critical_error*/) { return true; }
