// The overwrite question on a terminal: in a run of several files it
// offers A, yes for this file and every later one of the run; a run of one
// file asks "(Y/N)?" as ever, where A is no yes.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ft_terminal.h"
#include "temp_folder.h"

namespace {

using ft_child::Asked;
using ft_child::OnTerminal;

// Whether question is in seen, answered with key: what ft writes after it,
// behind the key's echo when the key came before ft turned the echo off.
bool AnsweredWith(const std::string& seen, const std::string& question, char key) {
  std::size_t at = seen.find(question);
  if (at == std::string::npos) return false;
  return seen.substr(at + question.size(), 3).find(std::string(1, key) + "\r") != std::string::npos;
}

class BatchQuestionTest : public ::testing::Test {
 protected:
  BatchQuestionTest() {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) {
      folder_.AddFile(std::string("pc/") + name, "the PC's");
      folder_.AddFile(std::string("store/") + name, "the handheld's");
    }
  }
  ft_child::Env Env() const {
    return {{"FT_STORE", folder_.Path("store")}, {"QUORVEL_DRIVES", "C=" + folder_.Path("pc")}};
  }
  std::string Content(const std::string& where, const char* name) const {
    return folder_.ReadFile(where + "/" + name);
  }
  test_support::TempFolder folder_;
};

// N keeps A.TXT; A overwrites B.TXT and, unasked, C.TXT and D.TXT: on the
// handheld for /T, on the PC for /R.
TEST_F(BatchQuestionTest, AOverwritesThisFileAndEveryLaterOneOfTheRun) {
  for (bool sending : {true, false}) {
    SCOPED_TRACE(sending ? "/T" : "/R");
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) {
      folder_.AddFile(std::string("pc/") + name, "the PC's");
      folder_.AddFile(std::string("store/") + name, "the handheld's");
    }
    Asked asked = OnTerminal({sending ? "/T" : "/R", "A.TXT", "B.TXT", "C.TXT", "D.TXT"}, folder_.Path("pc"), Env(),
                             "na", "Overwrite (Y/N/A)?");
    EXPECT_EQ(asked.questions, 2) << asked.seen;
    EXPECT_TRUE(AnsweredWith(asked.seen, "A.TXT exists. Overwrite (Y/N/A)?", 'N')) << asked.seen;
    EXPECT_TRUE(AnsweredWith(asked.seen, "B.TXT exists. Overwrite (Y/N/A)?", 'A')) << asked.seen;
    EXPECT_NE(asked.seen.find("4 files: 3 " + std::string(sending ? "sent" : "received") +
                              ", 1 not: A.TXT exists and was kept"),
              std::string::npos)
        << asked.seen;
    EXPECT_EQ(asked.exit_code, 8);
    const std::string target = sending ? "store" : "pc";
    const std::string kept = sending ? "the handheld's" : "the PC's";
    const std::string replaced = sending ? "the PC's" : "the handheld's";
    EXPECT_EQ(Content(target, "A.TXT"), kept);
    for (const char* name : {"B.TXT", "C.TXT", "D.TXT"}) EXPECT_EQ(Content(target, name), replaced) << name;
  }
}

// Quorvel runs FT once per file and passes the user's key through: there
// the question and its keys are those of every run of one file.
TEST_F(BatchQuestionTest, ARunOfOneFileAsksYesOrNoAndTakesANoYes) {
  Asked asked = OnTerminal({"/T", "A.TXT"}, folder_.Path("pc"), Env(), "a", "?");
  EXPECT_EQ(asked.questions, 1) << asked.seen;
  EXPECT_TRUE(AnsweredWith(asked.seen, "A.TXT exists. Overwrite (Y/N)?", 'N')) << asked.seen;
  EXPECT_EQ(asked.seen.find("1 file"), std::string::npos) << asked.seen;
  EXPECT_EQ(asked.exit_code, 8);
  EXPECT_EQ(Content("store", "A.TXT"), "the handheld's");
}

}  // namespace
