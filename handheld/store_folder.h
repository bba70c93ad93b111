#pragma once
// The simulated handheld's folder: where it is when FT_STORE does not say,
// and the folder made ready before the handheld serves from it. A default
// folder is made on first use, so that ft works from the start; one that
// the user named must be there already, so that a mistyped FT_STORE is
// said instead of made.

#include <string>

namespace handheld {

// The folder when FT_STORE is unset: $XDG_DATA_HOME/quorvel/handheld when
// XDG_DATA_HOME is an absolute path (a relative one is ignored, as the XDG
// base directory rules say), else $HOME/.local/share/quorvel/handheld, with
// the home from the password database when HOME is unset or empty. Null
// stands for an unset variable. Empty when there is no home at all.
std::string DefaultStoreFolder(const char* xdg_data_home, const char* home);

// False, with what is wrong and what to do, when the folder store cannot
// serve: a default one (FT_STORE unset, by_default) is made first (mode
// 0700, with the folders it needs, each 0700).
bool ReadyStore(const std::string& store, bool by_default, std::string& reason);

}  // namespace handheld
