#pragma once
// Every kind of port that FT_PORT can name, a row each: how a value is
// recognised as the kind and read, the kind's words in messages and in
// --help, and how its link is opened. A new kind is an enumerator of
// PortKind, its link in links/, a row here and a row of the probe's
// (probe_kinds.cpp); -Wswitch names each table that lacks it.

#include <string>
#include <string_view>
#include <vector>

#include "port.h"
#include "port_choice.h"
#include "settings.h"
#include "wait_watcher.h"

namespace handheld {

struct PortKindRow {
  // FT_PORT's forms of the kind, as the message for a value of no form lists them.
  const char* forms;
  // The same for --help, with what they stand for.
  const char* help;
  // True when text is a value of the kind's form; the device and the lines
  // are then filled in.
  bool (*parse)(std::string_view text, PortChoice& choice);
  // The port in words: "/dev/parport0", "the adapter board on /dev/ttyUSB0".
  std::string (*words)(const PortChoice& choice);
  Opened (*open)(const Settings& settings, WaitWatcher* watcher);
  // A real line behind it, on which a handheld left inside a block stays
  // there: its exchanges keep a record (exchange_record.h).
  bool real_line;
};

// The row of kind; null for a number that names no kind, so that the kinds
// are walked from 0 up to the first such number.
const PortKindRow* PortKindRowOf(PortKind kind);
// Every kind, in the order of the enumeration.
std::vector<PortKind> EveryPortKind();

}  // namespace handheld
