#pragma once
// The folders ft keeps of its own for the user (the simulated handheld's
// store, the state folder of broken-off exchanges), found by the XDG base
// directory rules and made private to the user.

#include <string>

namespace handheld {

// $XDG_..._HOME/below when xdg_home is an absolute path (a relative one is
// ignored, as the rules say), else $HOME/home_relative/below, with the home
// from the password database when HOME is unset or empty. Null stands for
// an unset variable. Empty when there is no home at all.
std::string UserFolder(const char* xdg_home, const char* home, const std::string& home_relative,
                       const std::string& below);

// mkdir -p, every folder it makes private to the user (mode 0700); a folder
// that is there already is left as it is. False with the system's words.
bool MakePrivateFolders(const std::string& path, std::string& error);

}  // namespace handheld
