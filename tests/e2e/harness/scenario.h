#pragma once
// The steps most scenarios share, each one assertion that carries the
// screen when it fails: quorvel started at its main menu, a transmit of
// picked files confirmed, the first names of the handheld's listing
// confirmed for reception, and the main menu back with the workflow's
// windows gone. The two workflows end on the key that confirms, so that a
// scenario can read the runs, their marks and what the batch left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal.h"

namespace e2e {

// The column where "Transmit List" and "Receive List" show a name.
constexpr int kListedNameColumn = 48;

// quorvel started with options, its main menu drawn and the screen still.
testing::AssertionResult StartAtMainMenu(Terminal& term, const StartOptions& options);

// The main menu back, with the workflow's list (its title) gone.
testing::AssertionResult BackAtMainMenu(Terminal& term, const std::string& list_title);

// One file to pick: the keys that take the picker to it, and how the
// "Transmit List" then shows it (its row's text begins with it).
struct Pick {
  std::string typed;
  std::string listed;
};

// From the main menu: "Transmit to Portfolio", the picker on the folder of
// mask (its header), each file picked in turn and seen in the list, Esc,
// and Enter on the confirmation, which opens on "Transmit Files to
// Portfolio".
testing::AssertionResult TransmitPicked(Terminal& term, const std::string& mask, const std::vector<Pick>& picks);

// From the main menu: "Receive from Portfolio", the first count names of
// the listing picked, Esc, and the reception confirmed from its first item.
testing::AssertionResult ReceiveFirst(Terminal& term, int count);

}  // namespace e2e
