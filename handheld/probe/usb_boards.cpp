#include "usb_boards.h"

#include <filesystem>
#include <system_error>

namespace handheld::probe {

namespace {

struct KnownChip {
  std::string_view vendor;
  std::string_view product;  // "" for every product of the vendor
  std::string_view name;
};

constexpr KnownChip kKnownChips[] = {
    {"2341", "", "Arduino"},
    {"2a03", "", "Arduino"},
    {"1a86", "7523", "CH340, the chip of many clone boards"},
    {"0403", "6001", "FTDI FT232R"},
    {"10c4", "ea60", "CP210x"},
};

// The USB device folder holds idVendor: one level above a ttyACM's
// interface, two above a ttyUSB's port. A few levels up are enough.
constexpr int kLevelsUp = 3;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

UsbId UsbIdOfTerminal(const ProbeHost& host, std::string_view device) {
  UsbId id;
  std::string name(device.substr(device.find_last_of('/') + 1));
  std::error_code error;
  std::filesystem::path sys = std::filesystem::canonical(UnderRoot(host, "/sys"), error);
  if (error) return id;
  std::filesystem::path folder =
      std::filesystem::canonical(UnderRoot(host, "/sys/class/tty/" + name + "/device"), error);
  for (int level = 0; !error && level <= kLevelsUp; ++level) {
    // Never above sysfs itself.
    if (folder == sys || !folder.string().starts_with(sys.string())) break;
    std::string vendor = Trimmed(ReadHostFile((folder / "idVendor").string()));
    if (!vendor.empty()) {
      id.vendor = vendor;
      id.product = Trimmed(ReadHostFile((folder / "idProduct").string()));
      id.name = Trimmed(ReadHostFile((folder / "product").string()));
      break;
    }
    folder = folder.parent_path();
  }
  return id;
}

std::string_view KnownBoardChip(const UsbId& id) {
  for (const KnownChip& chip : kKnownChips) {
    if (id.vendor == chip.vendor && (chip.product.empty() || id.product == chip.product)) return chip.name;
  }
  return {};
}

}  // namespace handheld::probe
