// What the names after FT /T and FT /R mean, run by the real ft against the
// simulated handheld: for each form, which files arrive under which names,
// the exit code and the summary of a run of several files.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ft_child.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // a path below the folder, its content

Files FilesBelow(const std::string& root) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files[fs::relative(entry.path(), root).string()] = content;
  }
  return files;
}

// The last line of what ft wrote on its standard output.
std::string LastLine(const std::string& out) {
  std::string text = out.ends_with("\r\n") ? out.substr(0, out.size() - 2) : out;
  std::size_t end = text.rfind("\r\n");
  return end == std::string::npos ? text : text.substr(end + 2);
}

struct Case {
  std::vector<std::string> args;
  Files arrived;        // what is on the receiving side afterwards
  int exit_code;
  std::string summary;  // the last line of the output: the summary, or a file's own line
};

class BatchFormsTest : public ::testing::Test {
 protected:
  BatchFormsTest() {
    folder_.AddFile("pc/A.TXT", "a");
    folder_.AddFile("pc/B.TXT", "b");
    folder_.AddFile("pc/C.TXT", "c");
    folder_.AddFolder("pc/SUB");
    folder_.AddFolder("get");
  }

  // The store as the test begins: empty but for a folder DOCS, or the
  // files given.
  void FreshStore(const Files& files = {}) {
    fs::remove_all(folder_.Path("store"));
    folder_.AddFolder("store/DOCS");
    for (const auto& [path, content] : files) folder_.AddFile("store/" + path, content);
  }

  ft_child::Outcome Ft(const std::vector<std::string>& args, const std::string& where) {
    return ft_child::Run(args, folder_.Path(where),
                         {{"FT_STORE", folder_.Path("store")}, {"QUORVEL_DRIVES", "C=" + folder_.Root()}});
  }

  test_support::TempFolder folder_;
};

TEST_F(BatchFormsTest, EachFormOfFtTSendsItsFilesUnderTheirNames) {
  folder_.AddFile("pc/NOTES:1.TXT", "n");
  const Case cases[] = {
      {{"/T", "A.TXT"}, {{"A.TXT", "a"}}, 0, "A.TXT sent to the simulated handheld (1 byte)"},
      {{"/T", "A.TXT", "B.TXT", "C.TXT"}, {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}}, 0, "3 files: 3 sent"},
      // What a shell makes of *.TXT in a folder of two text files: both, never A as B.
      {{"/T", "A.TXT", "B.TXT"}, {{"A.TXT", "a"}, {"B.TXT", "b"}}, 0, "2 files: 2 sent"},
      {{"/T", "A.TXT", "C:\\DOCS\\X.TXT"}, {{"DOCS/X.TXT", "a"}}, 0, "X.TXT sent to the simulated handheld (1 byte)"},
      // A colon past the drive's place is part of a PC file's name: a glob's pair, both sent.
      {{"/T", "A.TXT", "NOTES:1.TXT"}, {{"A.TXT", "a"}, {"NOTES1~1.TXT", "n"}}, 0, "2 files: 2 sent"},
      // A drive makes it the rename form, whatever the PC holds (C:B.TXT is a PC file too).
      {{"/T", "A.TXT", "C:B.TXT"}, {{"B.TXT", "a"}}, 0, "B.TXT sent to the simulated handheld (1 byte)"},
      // A bare name that nothing on the PC answers to.
      {{"/T", "A.TXT", "OTHER.TXT"}, {{"OTHER.TXT", "a"}}, 0, "OTHER.TXT sent to the simulated handheld (1 byte)"},
      // A bare name that is a folder on the PC is something: a list, the folder refused.
      {{"/T", "A.TXT", "SUB"}, {{"A.TXT", "a"}}, 1, "2 files: 1 sent, 1 not: SUB is a folder, not a file"},
      {{"/T", "A.TXT", "B.TXT", "C:\\DOCS\\"}, {{"DOCS/A.TXT", "a"}, {"DOCS/B.TXT", "b"}}, 0, "2 files: 2 sent"},
      {{"/T", "A.TXT", "MISSING.TXT", "SUB", "B.TXT"},
       {{"A.TXT", "a"}, {"B.TXT", "b"}},
       1,
       "4 files: 2 sent, 2 not: MISSING.TXT is not on the PC; SUB is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    FreshStore();
    ft_child::Outcome run = Ft(c.args, "pc");
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(FilesBelow(folder_.Path("store")), c.arrived);
    EXPECT_EQ(LastLine(run.out), c.summary) << run.out;
  }
}

TEST_F(BatchFormsTest, EachFormOfFtRFetchesItsNamesAndThePatternsMatches) {
  const Files store = {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.DOC", "c"}, {"DOCS/D.TXT", "d"}};
  const Case cases[] = {
      {{"/R", "A.TXT", "B.TXT"}, {{"A.TXT", "a"}, {"B.TXT", "b"}}, 0, "2 files: 2 received"},
      {{"/R", "*.TXT"}, {{"A.TXT", "a"}, {"B.TXT", "b"}}, 0, "2 files: 2 received"},
      {{"/R", "C:\\DOCS\\*.*", "C.DOC"}, {{"D.TXT", "d"}, {"C.DOC", "c"}}, 0, "2 files: 2 received"},
      {{"/R", "C:\\?.DOC"}, {{"C.DOC", "c"}}, 0, "C.DOC received from the simulated handheld (1 byte)"},
      {{"/R", "*.XYZ", "A.TXT"}, {{"A.TXT", "a"}}, 5, "2 files: 1 received, 1 not: C:\\*.XYZ matches no file"},
      {{"/R", "*.XYZ"}, {}, 5, ""},
      {{"/R", "NONE.TXT", "DOCS\\D.TXT"}, {{"D.TXT", "d"}}, 5, "2 files: 1 received, 1 not: NONE.TXT is not on the handheld"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    FreshStore(store);
    fs::remove_all(folder_.Path("get"));
    folder_.AddFolder("get");
    ft_child::Outcome run = Ft(c.args, "get");
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(FilesBelow(folder_.Path("get")), c.arrived);
    EXPECT_EQ(LastLine(run.out), c.summary) << run.out;
  }
  ft_child::Outcome none = Ft({"/R", "*.XYZ"}, "get");
  EXPECT_EQ(none.err, "no file matches C:\\*.XYZ\r\n");
}

}  // namespace
