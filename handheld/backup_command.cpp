#include "backup_command.h"

#include <ctime>
#include <map>

#include "backup_names.h"
#include "exit_codes.h"
#include "file_outcome.h"
#include "last_files.h"
#include "last_words.h"
#include "manifest.h"
#include "progress.h"
#include "safe_write.h"
#include "set_fetch.h"
#include "set_folder.h"
#include "set_words.h"

namespace handheld {

namespace {

using backup::DosPath;

struct Listed {
  DosPath path;
  std::string shown;  // its DOS path in UTF-8, as the manifest and the lines say it
};

struct BackupRun {
  Handheld& handheld;
  const Settings& settings;
  std::string set;
  backup::Manifest manifest;
  std::vector<Listed> files;
  std::size_t files_tried = 0;
  std::size_t files_done = 0;
  std::uint64_t bytes_done = 0;
  int first_failure = kExitOk;
  bool link_failed = false;
  bool broken_off = false;  // the exchange that ended the link was broken off by the PC
};

void Fail(BackupRun& run, int code) {
  if (run.first_failure == kExitOk) run.first_failure = code;
}

void Absent(BackupRun& run, std::string path, std::string reason) {
  run.manifest.absent.push_back({std::move(path), std::move(reason)});
}

std::string Now() { return backup::LocalTimeText(std::time(nullptr), "%Y-%m-%d %H:%M:%S"); }

// The manifest as it would stand if an ending signal came now: what has
// arrived, the files from the first one not done on (the first of them
// interrupted when it is in flight) left out.
backup::Manifest Stopped(const BackupRun& run, std::size_t first_not_done, bool in_flight) {
  backup::Manifest stopped = run.manifest;
  stopped.ended = Now();
  stopped.complete = false;
  for (std::size_t i = first_not_done; i < run.files.size(); ++i) {
    bool interrupted = in_flight && i == first_not_done;
    stopped.absent.push_back({run.files[i].shown, interrupted ? "interrupted" : "not tried: the backup was stopped"});
  }
  return stopped;
}

std::vector<std::pair<std::string, std::string>> SetTexts(const backup::Manifest& manifest) {
  return {{backup::kManifestName, backup::ManifestText(manifest)}, {backup::kSumsName, backup::SumsText(manifest)}};
}

// The manifest and the sums as they would stand if an ending signal came
// now (the listing, before there are files, not listed), written by the
// signal's handler (last_files.h) before ft ends.
void PrepareStop(const BackupRun& run, const std::vector<backup::BackupPattern>* listing) {
  backup::Manifest stopped = Stopped(run, run.files_tried, true);
  if (listing) {
    for (const backup::BackupPattern& pattern : *listing) {
      stopped.absent.push_back({backup::Utf8OfDos(pattern.Text()), "not listed: the backup was stopped"});
    }
  }
  SetLastFiles(run.set, SetTexts(stopped));
  SetLastWords(BackupSummary(run.set, run.bytes_done, stopped));
}

// The file in flight is about to be put in place: a signal that finds it in
// place counts it arrived, one that comes before counts it interrupted.
void PrepareArrival(const BackupRun& run, const Listed& file, const backup::SetFileTarget& target) {
  std::size_t in_flight = run.files_tried - 1;
  backup::Manifest arrived = Stopped(run, in_flight + 1, false);
  arrived.files.push_back({target.digest(), target.facts().length, {target.facts().time, target.facts().date},
                           file.shown});
  backup::Manifest stopped = Stopped(run, in_flight, true);
  SetLastFiles(run.set, SetTexts(stopped), backup::LayoutPath(file.path), SetTexts(arrived));
  SetLastWords(BackupSummary(run.set, run.bytes_done, stopped),
               BackupSummary(run.set, run.bytes_done + target.facts().length, arrived));
}

// A listed name becomes a file of the set only when it is a plain DOS name,
// and only once, whatever its case: seen holds the keys of the run's files.
void TakeListing(BackupRun& run, const backup::BackupPattern& pattern, const std::vector<std::string>& names,
                 std::map<std::string, std::string>& seen) {
  for (const std::string& name : names) {
    if (!backup::PlainDosName(name)) {
      std::string hex = "hex:" + backup::HexBytes(name);
      ReportFailure("A name the handheld listed is no plain DOS name: " + hex + ": not fetched");
      Absent(run, hex, "not a plain DOS name");
      Fail(run, kExitBadArguments);
      continue;
    }
    Listed file{pattern.folder, {}};
    file.path.name = name;
    file.shown = backup::Utf8OfDos(backup::DosPathText(file.path));
    auto [at, fresh] = seen.emplace(backup::NameKey(backup::DosPathText(file.path)), file.shown);
    if (fresh) {
      run.files.push_back(std::move(file));
    } else if (at->second != file.shown) {
      // Two patterns that list the same file list it in the same case.
      ReportFailure("The handheld listed " + file.shown + " beside " + at->second + ": " + file.shown +
                    " not fetched (names have no case)");
      Absent(run, file.shown, "the same name as " + at->second + " in another case");
      Fail(run, kExitBadArguments);
    }
  }
}

// Why nothing more is asked of the handheld once an exchange has ended the
// link: a link that failed, or a handheld left inside a transfer the PC
// broke off.
const char* NotAskedBecause(const BackupRun& run) {
  return run.broken_off ? "the handheld is still inside the broken-off transfer" : "the link failed before";
}

void ListPatterns(BackupRun& run, const std::vector<backup::BackupPattern>& patterns) {
  std::map<std::string, std::string> seen;
  for (const backup::BackupPattern& pattern : patterns) {
    std::string shown = backup::Utf8OfDos(pattern.Text());
    if (run.link_failed) {
      Absent(run, shown, std::string("not listed: ") + NotAskedBecause(run));
      continue;
    }
    std::vector<std::string> names;
    BeginExchange(run.handheld.record, "FT " + pattern.Text() + " /L", shown);
    protocol::Result result = protocol::ListFiles(run.handheld.link, pattern.Text(), names);
    EndExchange(run.handheld.record, result);
    if (!result.ok()) {
      Fail(run, ReportExchange(run.handheld.record, result, shown, shown, !run.handheld.simulated));
      Absent(run, shown, "not listed: " + ResultWords(result));
      run.link_failed = EndsTheLink(result);
      run.broken_off = result.broken_off;
      continue;
    }
    // An empty listing is also what a drive without its card gives: said, so
    // that the user knows nothing was read there, but not counted a failure
    // (every file listed is in the set, and the set stays complete).
    if (names.empty()) ReportFailure("no file matches " + shown);
    TakeListing(run, pattern, names, seen);
  }
}

std::string Totals(const BackupRun& run) {
  return std::to_string(run.files_done) + " of " + std::to_string(run.files.size()) + " files, " +
         Bytes(run.bytes_done);
}

void FetchIntoSet(BackupRun& run, const Listed& file) {
  if (run.link_failed) {
    ++run.files_tried;
    Absent(run, file.shown, std::string("not tried: ") + NotAskedBecause(run));
    return;
  }
  PrepareStop(run, nullptr);
  ++run.files_tried;
  std::string folder, error;
  if (!backup::MakeLayoutFolders(run.set, file.path, folder, error)) {
    ReportFailure(file.shown + " not backed up: " + error);
    Absent(run, file.shown, error);
    Fail(run, kExitFailed);
    return;
  }
  Progress progress = StartProgress("Backing up " + file.shown + ", file " + std::to_string(run.files_tried) +
                                    " of " + std::to_string(run.files.size()) + ",");
  backup::SetFileTarget target(folder, backup::Utf8OfDos(file.path.name));
  target.BeforeInPlace([&run, &file, &target] { PrepareArrival(run, file, target); });
  BeginExchange(run.handheld.record, "FT /R " + backup::DosPathText(file.path), file.shown);
  protocol::Result result =
      protocol::FetchFile(run.handheld.link, backup::DosPathText(file.path), target, ShowOn(progress, run.settings.delay));
  EndExchange(run.handheld.record, result);
  if (!result.ok()) {
    EndProgressLine(progress);
    Fail(run, ReportExchange(run.handheld.record, result, file.shown, file.shown, !run.handheld.simulated));
    Absent(run, file.shown, ResultWords(result));
    // A broken-off exchange leaves the handheld inside it: no request more.
    run.link_failed = EndsTheLink(result);
    run.broken_off = result.broken_off;
    return;
  }
  run.manifest.files.push_back({target.digest(), target.facts().length, {target.facts().time, target.facts().date},
                                file.shown});
  ++run.files_done;
  run.bytes_done += target.facts().length;
  std::string line = file.shown + " backed up (" + Bytes(target.facts().length) + ")";
  FinishProgress(progress, progress.on_terminal ? line + "; " + Totals(run) : line);
}

}  // namespace

bool SetPatterns(const Command& command, const Settings& settings, std::vector<backup::BackupPattern>& patterns,
                 std::string& error) {
  patterns.clear();
  std::vector<std::string> given =
      command.action == Action::kBackup && command.patterns.empty() ? std::vector<std::string>{"C:\\*.*"} : command.patterns;
  for (const std::string& argument : given) {
    backup::BackupPattern pattern;
    if (!backup::ParsePattern(argument, settings.handheld_dir, pattern, error)) return false;
    patterns.push_back(std::move(pattern));
  }
  return true;
}

int BackupHandheld(Handheld& handheld, const Settings& settings, const std::string& folder,
                   const std::vector<backup::BackupPattern>& patterns) {
  BackupRun run{handheld, settings, {}, {}, {}};
  std::time_t started = std::time(nullptr);
  std::string error;
  if (!backup::MakeSetFolder(folder, started, run.set, error)) {
    ReportFailure("No backup: " + error);
    return kExitFailed;
  }
  run.manifest.written_by = backup::kWrittenBy;
  run.manifest.port = settings.port.text;
  for (const backup::BackupPattern& pattern : patterns) run.manifest.patterns.push_back(backup::Utf8OfDos(pattern.Text()));
  run.manifest.started = backup::LocalTimeText(started, "%Y-%m-%d %H:%M:%S");
  // From here an ending signal leaves the set with its manifest as it stands.
  GuardEndingSignals();
  PrepareStop(run, &patterns);

  ListPatterns(run, patterns);
  for (const Listed& file : run.files) FetchIntoSet(run, file);

  run.manifest.ended = Now();
  run.manifest.complete = run.manifest.absent.empty();
  bool written = backup::WriteManifest(run.set, run.manifest, error);
  ClearLastFiles();
  SetLastWords({});
  if (!written) {
    ReportFailure("The set " + run.set + " has no manifest: " + error);
    return kExitFailed;
  }
  SayLine(BackupSummary(run.set, run.bytes_done, run.manifest));
  return run.first_failure;
}

}  // namespace handheld
