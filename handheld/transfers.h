#pragma once
// The two transfers, each answering ft's exit code.

#include <string>

namespace handheld {

// FT /T: the PC file (a DOS name through the drive mapping) into the store
// under its 8.3 name.
int TransmitFile(const std::string& store, const std::string& pc_file);
// FT /R: the stored file (a name as the listing gives it) into the PC's
// current directory under its DOS name.
int ReceiveFile(const std::string& store, const std::string& name);

}  // namespace handheld
