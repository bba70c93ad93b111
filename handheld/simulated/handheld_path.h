#pragma once
// A path on the simulated handheld's drive C:, as requests carry it
// ("C:\NOTES\TODO.TXT"): folders and a name, each a DOS name. Nothing that
// could lead out of the store passes: another drive, ".", "..", a slash, an
// empty part, a name that is no 8.3 name; nor a file name that DOS keeps
// for a device (CON, NUL, AUX, PRN, COM1-4, LPT1-3, CLOCK$, with any extension).

#include <string>
#include <string_view>
#include <vector>

namespace handheld::simulated {

struct HandheldPath {
  std::vector<std::string> folders;  // upper case, from the root
  std::string name;                  // upper case; may hold wildcards when asked for
};

// A drive is optional but must be C:; the path is taken from the root
// either way. With wildcards, the name may hold '*' and '?'.
bool ParseHandheldPath(std::string_view path, bool wildcards, HandheldPath& parsed);

// True for an upper-case DOS name whose part before the dot names a device.
bool IsDeviceName(std::string_view name);

}  // namespace handheld::simulated
