#pragma once
// Why this user may not open a device read-write, and what to do about it:
// the group that owns the device, whether the user is in it (in this login,
// from getgroups, or only in the group file, which a new login brings in),
// and the usermod line. The group file is read under the host's root.

#include <string>

#include "probe_host.h"

namespace handheld::probe {

// device is the PC's path; called once opening it was refused.
std::string RightsAdvice(const ProbeHost& host, const std::string& device);

}  // namespace handheld::probe
