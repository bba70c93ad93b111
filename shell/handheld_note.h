#pragma once
// The note below the main menu: which handheld FT reaches, as `ft --where`
// says it, asked once at start-up.

#include <string>

namespace shell {

// "Handheld: " and ft's line; "Handheld: FT not found: ..." when no ft is
// on PATH or beside the program; empty when COMSPEC names an interpreter
// of its own (it may find another FT), or the ft found gives no line in a
// second (an older one, which does not take --where).
std::string HandheldNote();

// The same from its parts, for the tests: comspec and path as the
// environment has them (null: unset), folder the program's own.
std::string HandheldNoteFor(const char* comspec, const char* path, const std::string& folder);

}  // namespace shell
