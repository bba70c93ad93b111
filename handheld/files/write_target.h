#pragma once
// Which host file a transfer may write a DOS name to. A DOS name answers to
// a host file through an alias too (MYLONG~1.TXT is "My Long Thesis.txt"),
// but a transfer must never replace a file that only answers so: it
// replaces an existing file only when that file's own name is the DOS name
// (ignoring case), and never one that the DOS view shows read-only. A DOS
// name with bytes 80h-FFh (code page 437) is written in its UTF-8 form.

#include <string>
#include <string_view>

namespace handheld {

struct WriteTarget {
  std::string host_name;  // the name to write under, in the folder
  bool replaces = false;  // true: an existing file of that name is replaced;
                          // false: a new file, which must not replace anything
};

// The target for dos_name in host_folder. 0, or the DOS error that refuses
// the write: 5 (access denied) for a read-only file or a directory that
// holds the name.
int ResolveWriteTarget(const std::string& host_folder, std::string_view dos_name, WriteTarget& target);

}  // namespace handheld
