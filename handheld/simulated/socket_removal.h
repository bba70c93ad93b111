#pragma once
// A server ended by SIGTERM or SIGINT (a test rig stopping it, Ctrl-C)
// would leave its socket's name behind, with nobody serving on it.

#include <string>

namespace handheld::simulated {

// From now on, SIGTERM and SIGINT remove the socket at path (the one there
// now: a name that another server has taken since stays) and then end the
// process as the signal would have.
void RemoveSocketOnSignal(const std::string& path);

}  // namespace handheld::simulated
