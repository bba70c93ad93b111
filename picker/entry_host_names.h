#pragma once
// The host names behind the DOS names of the entry table, kept beside it
// (its fixed records hold only what DOS shows), and the note that the pick
// window shows for the highlighted entry.

#include <cstdint>
#include <string_view>

#include "short_string.h"

namespace picker {

// Forgets every host name kept.
void ClearHostNames();
// Keeps host_name for the entry whose record shows dos_name, when the two
// differ other than in ASCII case (a name that is its DOS name needs none).
void KeepHostName(std::string_view dos_name, std::string_view host_name);
// The host name of record item; empty when it is the record's own name.
std::string_view HostNameOf(std::uint16_t item);
// The pick list's note for item: its host name in code page 437 ('?' for
// what it has no glyph for), empty when the host name is the DOS name.
platform::String EntryNote(std::uint16_t item);

}  // namespace picker
