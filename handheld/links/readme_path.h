#pragma once
// Where ft's messages send a user for more: the README that an install puts
// in its documentation folder, found from the program's own folder (the
// same build is installed under /usr/local, ~/.local or, by the package,
// /usr), or "the README" where there is none (a build folder).

#include <string>
#include <string_view>

namespace handheld {

// The README beside a program at program_path: doc_folder (relative to the
// program's folder) and README.md, or README.md.gz where it was compressed;
// "the README" when neither is there.
std::string ReadmeFor(std::string_view program_path, std::string_view doc_folder);
// The same for this program, from /proc/self/exe and the folder the build
// installs the documentation in.
std::string Readme();

}  // namespace handheld
