#include "where.h"

#include <cstdio>
#include <cstdlib>

#include "exit_codes.h"
#include "gpio_lines.h"

namespace handheld {

namespace {

constexpr std::string_view kCut = "...";

// The home folder as ~ when path is in it.
std::string WithTilde(const std::string& path, const std::string& home) {
  if (home.empty() || home == "/") return path;
  std::string base = home.back() == '/' ? home.substr(0, home.size() - 1) : home;
  if (path == base) return "~";
  if (!path.starts_with(base + "/")) return path;
  std::string short_path = "~";
  short_path += path.substr(base.size());
  return short_path;
}

// name cut in its middle to at most room characters, so that both its
// start (the folder it is in) and its end (its own name) still show.
std::string CutInMiddle(const std::string& name, std::size_t room) {
  if (name.size() <= room) return name;
  if (room <= kCut.size()) return name.substr(0, room);
  std::size_t keep = room - kCut.size();
  std::size_t head = keep / 2;
  std::size_t tail_start = name.size() - (keep - head);
  // Never inside a character of a UTF-8 name: the cut moves to the
  // character's edge, a little shorter rather than a broken byte.
  auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80; };
  while (head > 0 && continues(head)) --head;
  while (tail_start < name.size() && continues(tail_start)) ++tail_start;
  std::string cut = name.substr(0, head);
  cut += kCut;
  cut += name.substr(tail_start);
  return cut;
}

// before + name + after, the name cut to what the line leaves it.
std::string Line(std::string_view before, const std::string& name, std::string_view after) {
  std::size_t fixed = before.size() + after.size();
  std::size_t room = kWhereWidth > fixed ? kWhereWidth - fixed : 0;
  std::string line(before);
  line += CutInMiddle(name, room);
  line += after;
  return line;
}


}  // namespace

std::string WhereLine(const Settings& settings, const std::string& home) {
  const PortChoice& port = settings.port;
  switch (port.kind) {
    case PortKind::kSimulated:
      return Line("simulated, in ", WithTilde(settings.store, home), "; FT_PORT names a real one");
    case PortKind::kParallel: return Line("the parallel port ", port.device, "");
    case PortKind::kGpio: {
      std::string before = "the GPIO lines ";
      before += GpioLinesText(port.lines);
      before += " of ";
      return Line(before, port.device, "");
    }
    case PortKind::kSocket: return Line("a handheld on the socket ", port.device, "");
    case PortKind::kAdapter: return Line("the adapter board on ", port.device, "");
  }
  return "";
}

int WhereCommand(const Settings& settings) {
  const char* home = std::getenv("HOME");
  std::string line = WhereLine(settings, home != nullptr ? home : "") + "\n";
  std::fputs(line.c_str(), stdout);
  return kExitOk;
}

}  // namespace handheld
