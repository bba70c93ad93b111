#pragma once
// What ft --probe looks at on the PC, behind seams: the device nodes under
// /dev, the kernel's view of the hardware under /sys and /proc and the group
// file are read under a root folder (the PC's own "/", or a fixture tree in
// the tests); the device ioctls go through the system calls; every wait and
// pause through the clock.

#include <string>
#include <string_view>
#include <vector>

#include "link.h"
#include "system_calls.h"

namespace handheld::probe {

struct ProbeHost {
  std::string root;
  SystemCalls& calls;
  Clock& clock;
};

// The PC itself.
ProbeHost ThisPc();

// path, absolute as the PC names it, under the host's root.
std::string UnderRoot(const ProbeHost& host, std::string_view path);
// The text of a small file, "" when it cannot be read: as the host names
// it (a path under the root already), or as the PC does.
std::string ReadHostFile(const std::string& host_path);
std::string ReadUnderRoot(const ProbeHost& host, std::string_view path);
// The entries of folder (under the root) named prefix followed by a number,
// as full PC paths in the order of the numbers: /dev/ttyUSB0, /dev/ttyUSB1, ...
std::vector<std::string> NumberedEntries(const ProbeHost& host, std::string_view folder, std::string_view prefix);
// Every entry of a folder under the root, by name.
std::vector<std::string> EntryNames(const ProbeHost& host, std::string_view folder);

}  // namespace handheld::probe
