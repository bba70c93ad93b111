/*
 * Defines the shared window record, whose every field RunInWindow refills before the child runs.
 */
#include "window_state.h"

namespace exec {

WindowState Window = {nullptr, {0, 0}, 0, 0, 0, 0, 0x07};

}  // namespace exec
