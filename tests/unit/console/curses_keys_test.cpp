/*
 * Checks how keys read through curses become the PC key codes the program works with. Function
 * keys go through DecodeFunctionKey and plain characters through DecodeCharacter. The codes for
 * extended keys are not fixed: BindExtendedKeys and TeachKeySequences get them through functions
 * the caller passes, which lets a test supply its own answers. What they learn outlasts a test, so
 * the tests that need clean tables call ForgetTaughtKeys first. The last test sends raw bytes
 * through a real curses screen, which must be set up before the keys are bound.
 */
#include "curses_keys.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "key_decoding.h"
#include "keys.h"

namespace platform {
namespace {

// The tables as a terminal that binds nothing leaves them: what an earlier
// test taught them is forgotten.
void ForgetTaughtKeys() {
  BindExtendedKeys([](const char*) { return 0; });
  // These functions do not touch curses, so this can be called before there is a screen.
  TeachKeySequences([](const char*) { return -1; }, [](const char*, int) { return -1; });
}

TEST(CursesKeys, FunctionKeys) {
  ForgetTaughtKeys();
  struct Case {
    int curses_key;
    std::uint16_t pc_key;
  };
  const Case cases[] = {
      {KEY_UP, key::kUp},       {KEY_DOWN, key::kDown},     {KEY_LEFT, key::kLeft},
      {KEY_RIGHT, key::kRight}, {KEY_PPAGE, key::kPgUp},    {KEY_NPAGE, key::kPgDn},
      {KEY_HOME, key::kHome},   {KEY_END, key::kEnd},       {KEY_IC, key::kIns},
      {KEY_DC, key::kDel},      {KEY_F(1), key::kF1},       {KEY_F(10), 0x4400},
      {KEY_BACKSPACE, key::kBackspace},                     {KEY_ENTER, key::kEnter},
  };
  for (const Case& c : cases) {
    // A value no case expects, so a decoder that returns true without storing a key is caught.
    std::uint16_t pc_key = 0xFFFF;
    EXPECT_TRUE(DecodeFunctionKey(c.curses_key, pc_key)) << c.curses_key;
    EXPECT_EQ(pc_key, c.pc_key) << c.curses_key;
  }
  std::uint16_t pc_key = 0;
  EXPECT_FALSE(DecodeFunctionKey(KEY_MOUSE, pc_key));
  EXPECT_FALSE(DecodeFunctionKey(KEY_F(30), pc_key));
}

// Plays a terminal that has just two of the capabilities; 0 is the answer for one it lacks.
int FakeCodeOf(const char* capability) {
  if (std::strcmp(capability, "kLFT5") == 0) return 601;
  if (std::strcmp(capability, "kRIT5") == 0) return 602;
  return 0;
}

TEST(CursesKeys, ExtendedKeysFollowTheCodesTheTerminalGives) {
  ForgetTaughtKeys();
  BindExtendedKeys(FakeCodeOf);
  std::uint16_t pc_key = 0;
  EXPECT_TRUE(DecodeFunctionKey(601, pc_key));
  EXPECT_EQ(pc_key, key::kCtrlLeft);
  EXPECT_TRUE(DecodeFunctionKey(602, pc_key));
  EXPECT_EQ(pc_key, key::kCtrlRight);
  // A capability the terminal lacks binds nothing, not code 0.
  EXPECT_FALSE(DecodeFunctionKey(0, pc_key));
  // A code FakeCodeOf does not hand out.
  EXPECT_FALSE(DecodeFunctionKey(603, pc_key));
}

// What an xterm-256color terminal sends for each key, and what other
// terminals send, read back through the terminal library set up the way the
// console sets it up.
TEST(CursesKeys, XtermSequencesThroughTheLibrary) {
  struct Case {
    const char* bytes;
    std::uint16_t pc_key;
  };
  const Case cases[] = {
      {"\x1bOA", key::kUp},        {"\x1bOB", key::kDown},        {"\x1bOD", key::kLeft},
      {"\x1bOC", key::kRight},     {"\x1b[5~", key::kPgUp},       {"\x1b[6~", key::kPgDn},
      {"\x1bOH", key::kHome},      {"\x1bOF", key::kEnd},         {"\x1b[2~", key::kIns},
      {"\x1b[3~", key::kDel},      {"\x1bOP", key::kF1},          {"\x1b[1;5D", key::kCtrlLeft},
      {"\x1b[1;5C", key::kCtrlRight}, {"\r", key::kEnter},        {"\n", key::kCtrlEnter},
      {"\x7f", key::kBackspace},   {"\t", key::kTab},             {"\x1c", key::kCtrlBreak},
      {"\x03", key::Ctrl('C')},    {"x", 'x'},                    {"\xc3\xa9", 0x82},
      {"\x1b", key::kEsc},
      // Forms of other terminals that the description lacks, taught to the
      // library: rxvt, the Linux console, and the Ctrl forms.
      {"\x1b[7~", key::kHome},     {"\x1b[8~", key::kEnd},        {"\x1b[1~", key::kHome},
      {"\x1b[4~", key::kEnd},      {"\x1b[[A", key::kF1},         {"\x1b[11~", key::kF1},
      {"\x1b[1;5H", 0x7700},       {"\x1b[7^", 0x7700},           {"\x1bOa", 0x8D00},
      {"\x1b[24;5~", 0x8A00},      {"\x1b[3^", 0x9300},           {"\x1b[Z", 0x0F00},
  };
  // Copied, because the next setlocale call may overwrite the string this returns.
  std::string before = std::setlocale(LC_CTYPE, nullptr);
  // The two bytes of é come back as one character only in a UTF-8 locale.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // All cases are queued in one stream before the first read, so their order matters. The lone Esc
  // is told from a longer key because the next case starts with Esc again, which completes no
  // known sequence.
  for (const Case& c : cases) ASSERT_GT(write(fds[1], c.bytes, std::strlen(c.bytes)), 0);
  FILE* input = fdopen(fds[0], "r");
  FILE* output = std::fopen("/dev/null", "w");
  // newterm takes the streams and the terminal's name, and returns null on failure where initscr
  // would end the program.
  SCREEN* screen = newterm("xterm-256color", output, input);
  if (screen == nullptr) GTEST_SKIP() << "no xterm-256color terminal description";
  set_term(screen);
  raw();
  // Otherwise the library turns CR into LF, and Enter could not be told from Ctrl-Enter.
  nonl();
  noecho();
  // Without this the library would hand over an arrow key's bytes one at a time.
  keypad(stdscr, TRUE);
  set_escdelay(25);
  // Must follow newterm, since the codes come from the current terminal's description.
  BindExtendedKeys(CursesKeyCodeOf);
  TeachKeySequences(CursesSequenceCode, CursesDefineSequence);

  for (const Case& c : cases) {
    // If a sequence swallows the bytes of the next, a later read runs dry and fails after a second
    // instead of hanging.
    timeout(1000);
    wint_t ch = 0;
    int kind = get_wch(&ch);
    std::uint16_t pc_key = 0xFFFF;
    // On a failed read kind is neither value, so known is false and the key stays 0xFFFF.
    bool known = kind == KEY_CODE_YES ? DecodeFunctionKey(static_cast<int>(ch), pc_key)
                                      : kind == OK && DecodeCharacter(ch, pc_key);
    EXPECT_TRUE(known) << "bytes " << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(pc_key, c.pc_key) << "bytes " << testing::PrintToString(std::string(c.bytes));
  }
  endwin();
  delscreen(screen);
  // Closes fds[0] as well, so only the write end is left to close. The streams go after the screen
  // that uses them.
  std::fclose(input);
  std::fclose(output);
  close(fds[1]);
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace platform
