#pragma once
// One file being written the safe way (safe_write.h), from its first byte
// until it is put in place or given up: what the fetched file on the PC and
// the file the simulated handheld stores both are. A file that is neither
// put in place nor given up is given up when it goes.

#include <cstdint>
#include <span>
#include <string>

#include "dos_stamp.h"
#include "safe_write.h"
#include "write_target.h"

namespace handheld {

class SafeFile {
 public:
  SafeFile() = default;
  ~SafeFile() { Abandon(); }
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Opens the temporary file for target in folder; a file under way is given up first.
  bool Begin(const std::string& folder, const WriteTarget& target, std::string& error);
  bool Write(std::span<const std::uint8_t> data, std::string& error);
  // True when the file it is to replace holds exactly the bytes written.
  bool SameAsTarget() const;
  // Gives the file the stamp as its modification time and puts it in place.
  bool PutInPlace(const DosStamp& stamp, std::string& error);
  void Abandon();

  bool open() const { return open_; }
  std::uint64_t written() const { return written_; }

 private:
  SafeWrite write_;
  bool open_ = false;
  std::uint64_t written_ = 0;
};

}  // namespace handheld
