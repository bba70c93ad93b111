#include "restore_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "backup_names.h"
#include "exit_codes.h"
#include "file_outcome.h"
#include "last_words.h"
#include "manifest.h"
#include "overwrite_question.h"
#include "progress.h"
#include "safe_write.h"
#include "set_reading.h"
#include "set_words.h"

namespace handheld {

namespace {

using backup::DosPath;

// The checked bytes of the set's file, sent as they are.
class MemorySource : public protocol::SendSource {
 public:
  explicit MemorySource(const std::string& bytes) : bytes_(bytes) {}
  bool Read(std::span<std::uint8_t> data, std::string& error) override {
    if (bytes_.size() - next_ < data.size()) {
      error = "shorter than its length";
      return false;
    }
    std::memcpy(data.data(), bytes_.data() + next_, data.size());
    next_ += data.size();
    return true;
  }

 private:
  const std::string& bytes_;
  std::size_t next_ = 0;
};

enum Kind { kSent, kKept, kRefused, kNotStored, kFailed, kInterrupted, kNotTried, kKinds };
constexpr const char* kKindWords[kKinds] = {"sent",   "kept",        "refused",  "not stored",
                                            "failed", "interrupted", "not tried"};

struct RestoreRun {
  Handheld& handheld;
  const Settings& settings;
  std::size_t counts[kKinds] = {};
  int first_failure = kExitOk;
  bool link_failed = false;
  OverwriteAnswers answers;  // Y/N/A in a restore of several files
};

// "SET: 9 files: 6 sent, 0 kept, 3 refused, 0 not stored", the kinds that
// only some runs have when there are some.
std::string Summary(const std::string& set, std::size_t files, const std::size_t (&counts)[kKinds]) {
  return CountsSummary(set, files, counts, kKindWords, kNotStored + 1) + "\r\n";
}

// What an ending signal says while file number done + 1 is under way.
void PrepareStop(const RestoreRun& run, const std::string& set, std::size_t files, std::size_t done) {
  std::size_t counts[kKinds];
  std::copy(std::begin(run.counts), std::end(run.counts), counts);
  counts[kInterrupted] += 1;
  counts[kNotTried] += files - done - 1;
  SetLastWords(Summary(set, files, counts));
}

void Count(RestoreRun& run, Kind kind, int code) {
  ++run.counts[kind];
  if (run.first_failure == kExitOk) run.first_failure = code;
}

// The protocol cannot make a folder, and a handheld that did not store a
// file does not say whether its disk is full or the folder is missing.
void SayNotStored(const backup::ManifestFile& line, const DosPath& path) {
  DosPath folder = path;
  folder.name.clear();
  std::string shown = backup::Utf8OfDos(backup::DosPathText(folder));
  if (shown.size() > 3) shown.pop_back();  // C:\NOTES, but C:\ for the root
  ReportFailure(line.dos_path + " not stored: the handheld's disk is full" +
                (path.folders.empty() ? std::string("; free some space on the handheld")
                                      : " or " + shown + " does not exist there: make the folder on the handheld, "
                                                         "then restore again"));
}

void RestoreFile(RestoreRun& run, const std::string& set, const backup::ManifestFile& line) {
  if (run.link_failed) {
    Count(run, kNotTried, kExitOk);
    return;
  }
  std::string bytes, why;
  switch (backup::CheckSetFile(set, line, &bytes, why)) {
    case backup::SetFileState::kIntact: break;
    case backup::SetFileState::kOutside:
      ReportFailure(line.dos_path + ": " + why + ": refused");
      Count(run, kRefused, kExitFailed);
      return;
    case backup::SetFileState::kDamaged:
      ReportFailure(line.dos_path + ": damaged in the set: not sent (" + why + ")");
      Count(run, kRefused, kExitFailed);
      return;
  }
  DosPath path;
  backup::ParseManifestPath(line.dos_path, path);
  Progress progress = StartProgress("Restoring " + line.dos_path);
  MemorySource source(bytes);
  auto ask = [&] {
    EndProgressLine(progress);
    return AskOverwrite(line.dos_path, run.settings.overwrite_without_terminal, run.answers);
  };
  protocol::FileFacts facts{line.stamp.time, line.stamp.date, static_cast<std::uint32_t>(bytes.size())};
  BeginExchange(run.handheld.record, "FT /T " + backup::DosPathText(path), line.dos_path);
  protocol::Result result = protocol::SendFile(run.handheld.link, backup::DosPathText(path), facts, source, ask,
                                               ShowOn(progress, run.settings.delay));
  EndExchange(run.handheld.record, result);
  if (result.ok()) {
    FinishProgress(progress, line.dos_path + " restored (" + Bytes(bytes.size()) + ")");
    ++run.counts[kSent];
    return;
  }
  EndProgressLine(progress);
  if (result.outcome == protocol::Outcome::kNotStored) {
    SayNotStored(line, path);
    Count(run, kNotStored, kExitDiskFull);
    return;
  }
  int code = ReportExchange(run.handheld.record, result, line.dos_path, line.dos_path, !run.handheld.simulated);
  Kind kind = result.outcome == protocol::Outcome::kDeclined             ? kKept
              : result.outcome == protocol::Outcome::kInvalidDestination ? kRefused
                                                                         : kFailed;
  Count(run, kind, code);
  run.link_failed = EndsTheLink(result);
}

}  // namespace

int RestoreSet(Handheld& handheld, const Settings& settings, const std::string& set,
               const std::vector<backup::BackupPattern>& patterns) {
  backup::Manifest manifest;
  std::string error;
  if (!backup::ReadManifest(set, manifest, error)) {
    ReportFailure("Not a backup set: " + error);
    return kExitFailed;
  }
  std::vector<const backup::ManifestFile*> chosen;
  for (const backup::ManifestFile& line : manifest.files) {
    DosPath path;
    bool matches = patterns.empty() || (backup::ParseManifestPath(line.dos_path, path) &&
                                        std::any_of(patterns.begin(), patterns.end(), [&](const auto& pattern) {
                                          return backup::PatternMatches(pattern, path);
                                        }));
    // A path that leads out of the set is refused, whichever patterns are given.
    if (matches || !backup::ParseManifestPath(line.dos_path, path)) chosen.push_back(&line);
  }
  if (!manifest.complete) {
    std::string text = set + " is an incomplete set: what it holds is restored\r\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  RestoreRun run{handheld, settings};
  run.answers.several = chosen.size() > 1;
  // An ending signal ends the file in flight (the handheld keeps nothing of
  // it) and says the summary as it stands, then ends ft.
  GuardEndingSignals();
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    PrepareStop(run, set, chosen.size(), i);
    RestoreFile(run, set, *chosen[i]);
  }
  SetLastWords({});
  std::string text = Summary(set, chosen.size(), run.counts);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return run.first_failure;
}

}  // namespace handheld
