// The rows of the window "Not transferred": each name's line wrapped at
// words under its reason's start, and the count line when they scroll.

#include "not_transferred.h"

#include "ft_outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace transfer;

namespace {

std::string Joined(const std::vector<ReportRow>& rows) {
  std::string text;
  for (const ReportRow& row : rows) text += std::string(static_cast<std::size_t>(row.indent), ' ') + row.text + "\n";
  return text;
}

TEST(NotTransferredRows, EveryWordOfTheReasonInOrderUnderTheReasonsStart) {
  const FtResult full{FtOutcome::kFailed,
                      "CAFE.TXT not stored: the handheld's disk is full or the folder of C:\\CAFE.TXT does not "
                      "exist; free some space on the handheld or make the folder there"};
  std::vector<ReportRow> rows = NotTransferredRows("C:\\WORK\\CAFE.TXT", full);
  EXPECT_EQ(Joined(rows),
            "CAFE.TXT: not stored: the handheld's disk is full or the folder of C:\\CAFE.TXT\n"
            "          does not exist; free some space on the handheld or make the folder\n"
            "          there\n");
  for (const ReportRow& row : rows) EXPECT_LE(row.indent + static_cast<int>(row.text.size()), kReportWidth);

  EXPECT_EQ(Joined(NotTransferredRows("B.TXT", {FtOutcome::kNotTried, "not tried"})), "B.TXT: not tried\n");
}

// A name as long as a listing line leaves the reason half the inside.
TEST(NotTransferredRows, ALongNameIndentsNoFurtherThanTheMiddle) {
  std::string name(60, 'N');
  std::vector<ReportRow> rows = NotTransferredRows(name, {FtOutcome::kFailed, "cannot fetch it: it is not there"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].text, name + ": cannot fetch it:");
  EXPECT_EQ(rows[1].indent, kReportWidth / 2);
  EXPECT_EQ(rows[1].text, "it is not there");
}

// ft's advice after a broken-off transfer on a port named by its stable
// path runs past 255 characters: its end, the advice, is still shown.
TEST(NotTransferredRows, AReasonLongerThanAShortStringIsShownWhole) {
  const std::string reason =
      "handheld not responding: the last transfer on /dev/serial/by-id/usb-1a86_USB2.0-Serial-if00-port0 "
      "(FT /R C:\\DOCS\\LETTERS\\HUGE.DAT at 20:33) was broken off, and the handheld may still be inside it: "
      "leave its transfer server (Esc on the handheld) and start it again; run ft --probe";
  ASSERT_GT(reason.size(), 255u);
  FtRunEnd end;
  end.exit_code = 3;
  end.last_line = reason;
  std::string words;
  for (const ReportRow& row : NotTransferredRows("C:\\DOCS\\LETTERS\\HUGE.DAT", JudgeFtRun(end))) {
    words += (words.empty() ? "" : " ") + row.text;
  }
  EXPECT_EQ(words, "HUGE.DAT: " + reason);
}

TEST(TransferCountLine, SaysHowToScrollWhenTheRowsDoNotFit) {
  const FtResult results[] = {{FtOutcome::kFailed, "why"}, {FtOutcome::kDone, ""}};
  const FtResult kept[] = {{FtOutcome::kNotReplaced, "not replaced"}};
  EXPECT_EQ(TransferCountLine(results, 2, true), "1 of 2 failed - scroll with the arrows, Esc or Enter to go on");
  EXPECT_EQ(TransferCountLine(kept, 1, true), "1 of 1 not transferred - scroll with the arrows, Esc or Enter to go on");
  EXPECT_EQ(TransferCountLine(results, 2, false), "1 of 2 failed - press any key");
}

}  // namespace
