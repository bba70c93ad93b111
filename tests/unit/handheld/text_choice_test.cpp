// Which files of a run move as text: FT_TEXT and FT_TEXT_TYPES read, the
// types matched against DOS names, and --text and --binary before the
// command, nowhere else.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arguments.h"
#include "text_choice.h"

namespace handheld {
namespace {

// Each row gives both settings to ParseTextChoice. The words of FT_TEXT are read in any letter
// case but are not trimmed, so "Y" turns conversion on while " on" is refused. In FT_TEXT_TYPES
// the blanks around a type are dropped: "txt, doc ,me" is read as TXT, DOC, ME.
TEST(TextChoiceTest, FtTextInWordsAndItsTypes) {
  struct Case {
    std::string text;
    std::string types;
    std::optional<TextMode> mode;  // nullopt: refused
    // Left empty by the rows that turn conversion off, where the choice must hold no types, and by
    // the refused rows, where it is never compared.
    std::vector<std::string> read_types = {};
  };
  // What an empty FT_TEXT_TYPES stands for once FT_TEXT is on. The vectors are compared element by
  // element, so the order counts as well as the types.
  const std::vector<std::string> defaults = {"TXT", "DOC", "BAT", "INI", "CSV", "LOG", "ME", "1ST"};
  const Case cases[] = {
      {"", "", TextMode::kNone},
      {"0", "", TextMode::kNone},
      {"No", "", TextMode::kNone},
      {"n", "", TextMode::kNone},
      {"FALSE", "", TextMode::kNone},
      {"off", "", TextMode::kNone},
      {"1", "", TextMode::kByType, defaults},
      {"yes", "", TextMode::kByType, defaults},
      {"Y", "", TextMode::kByType, defaults},
      {"True", "", TextMode::kByType, defaults},
      {"ON", "", TextMode::kByType, defaults},
      {"maybe", "", std::nullopt},
      {"2", "", std::nullopt},
      {" on", "", std::nullopt},
      {"on", "md,Txt", TextMode::kByType, {"MD", "TXT"}},
      {"on", "txt, doc ,me", TextMode::kByType, {"TXT", "DOC", "ME"}},
      {"on", ".txt", std::nullopt},   // a dot is no part of a type
      {"on", "TEXT", std::nullopt},   // four letters match no DOS name
      {"on", "TXT,", std::nullopt},
      {"on", "*", std::nullopt},
      {"off", "TEXT", TextMode::kNone},  // types that nothing reads are not judged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("FT_TEXT=\"" + c.text + "\" FT_TEXT_TYPES=\"" + c.types + "\"");
    TextChoice choice;
    std::string error;
    bool taken = ParseTextChoice(c.text, c.types, choice, error);
    // An ASSERT, because the checks after the refusal branch dereference c.mode, which is empty in
    // a refused row.
    ASSERT_EQ(taken, c.mode.has_value()) << error;
    if (!taken) {
      // Among the refused rows the text is exactly "on" only where the types are at fault, so this
      // comparison picks the setting that the message must name.
      EXPECT_TRUE(error.starts_with(c.text == "on" ? "FT_TEXT_TYPES must be" : "FT_TEXT must be")) << error;
      // The message also quotes the refused value whole and as it was given: for "TXT," that is
      // the entire list with its comma.
      EXPECT_NE(error.find("\"" + (c.text == "on" ? c.types : c.text) + "\""), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(choice.mode, *c.mode);
    EXPECT_EQ(choice.types, c.read_types);
  }
}

// The whole last part must match, in any letter case: A.TXT.DAT counts as DAT, NOTES.TX does not
// pass for TXT, and a bare TXT has no dot and therefore no type.
TEST(TextChoiceTest, TheTypeIsWhatFollowsTheNamesLastDot) {
  TextChoice by_type;
  std::string error;
  ASSERT_TRUE(ParseTextChoice("on", "", by_type, error));
  struct Case {
    const char* dos_name;
    bool as_text;
  };
  const Case cases[] = {
      {"NOTES.TXT", true}, {"notes.txt", true}, {"READ.ME", true},   {"FILE.1ST", true},
      {"NOTES.DAT", false}, {"NOTES", false},   {"TXT", false},      {"NOTES.TX", false},
      {"A.TXT.DAT", false}, {"", false},        {"AUTOEXEC.BAT", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MovesAsText(by_type, c.dos_name), c.as_text) << c.dos_name;
  // With kEvery the empty type list plays no part, so even NOTES, without a dot, moves as text.
  // With kNoConversion not even NOTES.TXT does.
  for (const char* name : {"NOTES.DAT", "NOTES", "NOTES.TXT"}) {
    EXPECT_TRUE(MovesAsText({TextMode::kEvery, {}}, name)) << name;
    EXPECT_FALSE(MovesAsText(kNoConversion, name)) << name;
  }
}

Command Parse(std::vector<std::string> args) {
  // The program name takes the place of argv[0]. It goes in before the pointers are collected,
  // since an insertion moves the strings they would point into.
  args.insert(args.begin(), "ft");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return ParseArguments(static_cast<int>(argv.size()), argv.data());
}

// Only before the command, and only before one that moves files; a name
// that reads like the switch is a name.
TEST(TextChoiceTest, TextAndBinaryStandBeforeTheCommandOnly) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    TextSwitch text;
    std::string operand;
    std::string error;
  };
  // The first argument that is not a switch settles the matter: in "--text /R --binary" the second
  // switch is already a file name. A second switch before the command is refused, with the message
  // naming the first.
  const Case cases[] = {
      {{"--text", "/R", "NOTES.DAT"}, Action::kReceive, TextSwitch::kText, "NOTES.DAT", ""},
      {{"--binary", "/t", "a.txt"}, Action::kTransmit, TextSwitch::kBinary, "a.txt", ""},
      {{"--text", "/T", "a.txt", "C:\\B.TXT"}, Action::kTransmit, TextSwitch::kText, "a.txt", ""},
      {{"/R", "--text"}, Action::kReceive, TextSwitch::kNone, "--text", ""},
      {{"/T", "--binary"}, Action::kTransmit, TextSwitch::kNone, "--binary", ""},
      {{"--text", "/R", "--binary"}, Action::kReceive, TextSwitch::kText, "--binary", ""},
      {{"--text", "/L"}, Action::kInvalid, TextSwitch::kNone, "", "--text applies to /T and /R"},
      {{"--binary", "*.TXT", "/L"}, Action::kInvalid, TextSwitch::kNone, "", "--binary applies to /T and /R"},
      {{"--text", "--serve", "unix:/tmp/s"}, Action::kInvalid, TextSwitch::kNone, "", "--text applies to /T and /R"},
      {{"--text", "--probe"}, Action::kInvalid, TextSwitch::kNone, "", "--text applies to /T and /R"},
      {{"--text", "--help"}, Action::kInvalid, TextSwitch::kNone, "", "--text applies to /T and /R"},
      {{"--text", "--backup", "DIR"}, Action::kInvalid, TextSwitch::kNone, "", "--text applies to /T and /R"},
      {{"--text", "--binary", "/T", "a"}, Action::kInvalid, TextSwitch::kNone, "", "--text applies to /T and /R"},
      {{"--text"}, Action::kInvalid, TextSwitch::kNone, "", ""},
      {{"--text", "/T"}, Action::kInvalid, TextSwitch::kNone, "", ""},
      {{"/T", "a.txt", "--text"}, Action::kTransmit, TextSwitch::kNone, "a.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Command command = Parse(c.args);
    // All four fields are compared in every row, so a refused line must also leave the switch at
    // kNone and the operand empty.
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.text, c.text);
    EXPECT_EQ(command.operand, c.operand);
    EXPECT_EQ(command.error, c.error);
  }
}

}  // namespace
}  // namespace handheld
