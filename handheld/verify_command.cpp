#include "verify_command.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

#include "backup_names.h"
#include "exit_codes.h"
#include "file_outcome.h"
#include "last_words.h"
#include "manifest.h"
#include "progress.h"
#include "safe_write.h"
#include "set_fetch.h"
#include "set_reading.h"
#include "set_words.h"

namespace handheld {

namespace {

using backup::DosPath;

// The kinds a verify counts, in the order the summary gives them.
enum Kind { kSame, kChanged, kMissing, kNew, kDamaged, kNotInSet, kInterrupted, kNotChecked, kKinds };
constexpr const char* kKindWords[kKinds] = {"the same",           "changed",        "missing on the handheld",
                                            "new on the handheld", "damaged in the set", "not in the set",
                                            "interrupted",        "not checked"};

struct VerifyRun {
  Handheld& handheld;
  const Settings& settings;
  std::size_t counts[kKinds] = {};
  int link_code = kExitOk;
};

void Say(const std::string& line) { SayLine(line + "\r\n"); }

// What the handheld holds of a file now, against its manifest line.
Kind CompareOnHandheld(VerifyRun& run, const backup::ManifestFile& line, std::string& how) {
  DosPath path;
  backup::ParseManifestPath(line.dos_path, path);
  Progress progress = StartProgress("Verifying " + line.dos_path);
  backup::HashingTarget target;
  BeginExchange(run.handheld.record, "FT /R " + backup::DosPathText(path), line.dos_path);
  protocol::Result result = protocol::FetchFile(run.handheld.link, backup::DosPathText(path), target,
                                                ShowOn(progress, run.settings.delay));
  EndExchange(run.handheld.record, result);
  EndProgressLine(progress);
  if (result.outcome == protocol::Outcome::kNotFound) return kMissing;
  if (!result.ok()) {
    int code = ReportExchange(run.handheld.record, result, line.dos_path, line.dos_path, !run.handheld.simulated);
    if (EndsTheLink(result)) run.link_code = code;
    return kNotChecked;
  }
  std::vector<std::string> changes;
  if (target.facts().length != line.size) changes.push_back("size");
  if (target.facts().date != line.stamp.date || target.facts().time != line.stamp.time) changes.push_back("date");
  if (target.digest() != line.sha256) changes.push_back("bytes");
  for (const std::string& change : changes) how += (how.empty() ? "" : ", ") + change;
  return changes.empty() ? kSame : kChanged;
}

// A file of the manifest: its copy in the set, and what the handheld holds
// of it now (missing without a fetch when the listing no longer has it).
void VerifyFile(VerifyRun& run, const std::string& set, const backup::ManifestFile& line, bool listed) {
  std::string why;
  backup::SetFileState state = backup::CheckSetFile(set, line, nullptr, why);
  bool damaged = state != backup::SetFileState::kIntact;
  if (damaged) {
    ++run.counts[kDamaged];
    Say(line.dos_path + ": damaged in the set (" + why + ")");
  }
  // A path that leads out of the set is not asked of the handheld either.
  if (state == backup::SetFileState::kOutside) return;
  std::string how;
  Kind kind = run.link_code != kExitOk ? kNotChecked : listed ? CompareOnHandheld(run, line, how) : kMissing;
  if (damaged && kind == kSame) return;
  ++run.counts[kind];
  Say(line.dos_path + ": " + kKindWords[kind] + (how.empty() ? "" : " (" + how + ")"));
}

// The patterns listed again: whatever is there and not in the set is new,
// or, when the manifest says why it was left out, not in the set.
void FindNew(VerifyRun& run, const backup::Manifest& manifest, const std::vector<backup::BackupPattern>& patterns,
             std::map<std::string, bool>& listed, std::vector<std::string>& lines) {
  std::map<std::string, bool> known;  // key: in the set (true) or left out with a reason
  for (const auto& file : manifest.files) known[backup::NameKey(file.dos_path)] = true;
  for (const auto& absent : manifest.absent) known.emplace(backup::NameKey(absent.path), false);
  for (const backup::BackupPattern& pattern : patterns) {
    if (run.link_code != kExitOk) return;
    std::vector<std::string> names;
    std::string pattern_shown = backup::Utf8OfDos(pattern.Text());
    BeginExchange(run.handheld.record, "FT " + pattern.Text() + " /L", pattern_shown);
    protocol::Result result = protocol::ListFiles(run.handheld.link, pattern.Text(), names);
    EndExchange(run.handheld.record, result);
    if (!result.ok()) {
      int code = ReportExchange(run.handheld.record, result, pattern_shown, pattern_shown, !run.handheld.simulated);
      run.link_code = code;
      return;
    }
    for (const std::string& name : names) {
      DosPath file = pattern.folder;
      file.name = name;
      std::string shown = backup::PlainDosName(name) ? backup::Utf8OfDos(backup::DosPathText(file))
                                                     : "hex:" + backup::HexBytes(name);
      if (!listed.emplace(backup::NameKey(shown), true).second) continue;
      auto at = known.find(backup::NameKey(shown));
      if (at != known.end() && at->second) continue;
      Kind kind = at == known.end() ? kNew : kNotInSet;
      ++run.counts[kind];
      lines.push_back(shown + ": " + kKindWords[kind]);
    }
  }
}

std::string Summary(const std::size_t (&counts)[kKinds], const std::string& set, const backup::Manifest& manifest) {
  std::size_t total = manifest.files.size() + counts[kNew] + counts[kNotInSet];
  // "the same" always, the other kinds when there are some.
  std::string text = CountsSummary(set, total, counts, kKindWords, 1);
  if (!manifest.complete) text += "; the set is incomplete";
  return text;
}

// What an ending signal says before file number done + 1 is checked (the
// one in flight when in_flight), the later ones not checked.
void PrepareStop(const VerifyRun& run, const std::string& set, const backup::Manifest& manifest, std::size_t done,
                 bool in_flight) {
  std::size_t counts[kKinds];
  std::copy(std::begin(run.counts), std::end(run.counts), counts);
  counts[kInterrupted] += in_flight ? 1 : 0;
  counts[kNotChecked] += manifest.files.size() - done - (in_flight ? 1 : 0);
  SetLastWords(Summary(counts, set, manifest) + "\r\n");
}

}  // namespace

int VerifySet(Handheld& handheld, const Settings& settings, const std::string& set) {
  backup::Manifest manifest;
  std::string error;
  if (!backup::ReadManifest(set, manifest, error)) {
    ReportFailure("Not a backup set: " + error);
    return kExitFailed;
  }
  std::vector<backup::BackupPattern> patterns;
  for (const std::string& text : manifest.patterns) {
    backup::BackupPattern pattern;
    if (!backup::ParsePattern(text, "C:\\", pattern, error)) {
      ReportFailure("The manifest's " + error);
      return kExitBadArguments;
    }
    patterns.push_back(std::move(pattern));
  }
  if (!manifest.complete) Say(set + " is an incomplete set: what it holds is verified");
  VerifyRun run{handheld, settings};
  // An ending signal says the summary as it stands, then ends ft.
  GuardEndingSignals();
  PrepareStop(run, set, manifest, 0, false);
  // The listing first, so that a file listed no more is missing without a fetch.
  std::map<std::string, bool> listed;
  std::vector<std::string> new_lines;
  FindNew(run, manifest, patterns, listed, new_lines);
  for (std::size_t i = 0; i < manifest.files.size(); ++i) {
    PrepareStop(run, set, manifest, i, true);
    VerifyFile(run, set, manifest.files[i], listed.count(backup::NameKey(manifest.files[i].dos_path)) != 0);
  }
  SetLastWords({});
  for (const std::string& line : new_lines) Say(line);
  Say(Summary(run.counts, set, manifest));
  if (run.link_code != kExitOk) return run.link_code;
  for (int kind = kChanged; kind < kKinds; ++kind) {
    if (run.counts[kind] != 0) return kExitNotTheSame;
  }
  return kExitOk;
}

}  // namespace handheld
