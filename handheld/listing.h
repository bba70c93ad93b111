#pragma once
// FT mask /L: the listing of the stored files on the standard output, CR LF
// line ends: four heading lines, one DOS name a line (as FT /R takes it),
// and a closing line with the count.

#include <string>

namespace handheld {

int WriteListing(const std::string& store, const std::string& mask);

}  // namespace handheld
