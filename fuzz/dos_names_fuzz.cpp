// The DOS names of one host folder, mapped in memory (the same mapping that
// a folder read from the host goes through). Input: host names separated by
// NUL or "/", the two bytes a host name cannot hold. Rules: every entry gets
// a valid upper-case 8.3 name, no two alike; a valid 8.3 host name keeps
// itself upper-cased unless a case-variant before it in byte order has it;
// a name that is valid with its letters made plain takes that name, in byte
// order, unless a valid name or an earlier such name has it; every other
// name gets an alias BASE~N.EXT built from its own (plain) characters;
// and each DOS name, in any case and with a closing dot, resolves back to its
// own host name.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "dos_internal.h"

namespace {

namespace dos = platform::dos;

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// BASE~N or BASE~N.EXT from the host name's alias parts: BASE a beginning
// of the parts' base, N a number without leading zeros, at most 8 before
// the dot.
bool IsAliasOf(const std::string& dos_name, std::string_view host_name) {
  std::string base;
  std::string extension;
  dos::AliasParts(host_name, base, extension);
  std::string expected_tail = extension.empty() ? "" : "." + extension;
  if (dos_name.size() < expected_tail.size() ||
      dos_name.compare(dos_name.size() - expected_tail.size(), expected_tail.size(), expected_tail) != 0) {
    return false;
  }
  std::string stem = dos_name.substr(0, dos_name.size() - expected_tail.size());
  std::size_t tilde = stem.rfind('~');
  if (tilde == std::string::npos || stem.size() > 8) return false;
  std::string number = stem.substr(tilde + 1);
  if (number.empty() || number[0] == '0') return false;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
  }
  return base.compare(0, tilde, stem, 0, tilde) == 0 && tilde <= base.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The folder: names as the host could hold them, each once; a few hundred
  // show every rule and keep the runs fast.
  constexpr std::size_t kMaxNames = 256;
  std::set<std::string> host_names;
  std::string name;
  for (std::size_t i = 0; i <= size && host_names.size() < kMaxNames; ++i) {
    if (i == size || data[i] == 0 || data[i] == '/') {
      if (!name.empty() && name != "." && name != "..") host_names.insert(name);
      name.clear();
    } else {
      name += static_cast<char>(data[i]);
    }
  }
  std::vector<dos::NameEntry> entries;
  for (const std::string& host_name : host_names) {
    dos::NameEntry& entry = entries.emplace_back();
    entry.host_name = host_name;
  }
  // The host's order is not byte order: reversed, so that the mapping's own
  // sorting is what gives the rules.
  std::vector<dos::NameEntry> reversed(entries.rbegin(), entries.rend());
  dos::MapNames(reversed);

  // For each upper-cased valid name, its first host name in byte order; then
  // the names valid once plain take theirs, in byte order, where still free.
  std::map<std::string, std::string> first_variant;
  for (const std::string& host_name : host_names) {
    if (dos::IsValidShortName(host_name)) first_variant.try_emplace(dos::UpperAscii(host_name), host_name);
  }
  std::map<std::string, std::string> plain_taker = first_variant;
  for (const std::string& host_name : host_names) {
    const std::string plain = dos::UpperAscii(dos::Transliterated(host_name));
    if (!dos::IsValidShortName(host_name) && dos::IsValidShortName(plain)) {
      plain_taker.try_emplace(plain, host_name);
    }
  }

  std::set<std::string> dos_names;
  for (const dos::NameEntry& entry : reversed) {
    FUZZ_CHECK(!entry.dos_name.empty(), "a host name without a DOS name");
    FUZZ_CHECK(dos::IsValidShortName(entry.dos_name), "a DOS name that is not a valid 8.3 name");
    FUZZ_CHECK(dos::UpperAscii(entry.dos_name) == entry.dos_name, "a DOS name in lower case");
    FUZZ_CHECK(dos_names.insert(entry.dos_name).second, "two host names with one DOS name");

    // The first of its case-variants in byte order keeps a valid name.
    const bool keeps_itself = dos::IsValidShortName(entry.host_name) &&
                              first_variant.at(dos::UpperAscii(entry.host_name)) == entry.host_name;
    const std::string plain = dos::UpperAscii(dos::Transliterated(entry.host_name));
    const bool takes_plain = !dos::IsValidShortName(entry.host_name) && dos::IsValidShortName(plain) &&
                             plain_taker.at(plain) == entry.host_name;
    if (keeps_itself) {
      FUZZ_CHECK(entry.dos_name == dos::UpperAscii(entry.host_name), "a valid 8.3 name did not keep itself");
    } else if (takes_plain) {
      FUZZ_CHECK(entry.dos_name == plain, "a name valid with plain letters did not take that name");
    } else {
      FUZZ_CHECK(IsAliasOf(entry.dos_name, entry.host_name), "an alias not made of its host name");
    }

    // A closing dot changes nothing: README. is README.
    for (const std::string& asked : {entry.dos_name, LowerAscii(entry.dos_name), entry.dos_name + "."}) {
      const dos::NameEntry* found = dos::FindMappedName(reversed, asked);
      FUZZ_CHECK(found != nullptr && found->host_name == entry.host_name,
                 "a DOS name does not resolve to its own host name");
    }
  }
  return 0;
}
