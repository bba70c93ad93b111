/*
 * Puts results, manifests and counts into the words that commands on backup sets show. The
 * functions that build text only return it; SayLine does the output, so a caller can add to a
 * summary before it is printed.
 */
#include "set_words.h"

#include <cstdio>

#include "progress.h"

namespace handheld {

using protocol::Outcome;

std::string ResultWords(const protocol::Result& result) {
  auto with_detail = [&](std::string text) { return result.detail.empty() ? text : text + ": " + result.detail; };
  switch (result.outcome) {
    case Outcome::kDone: return "done";
    case Outcome::kLinkFailed:
      // Any link error but a transmission error, a closed port included, is worded as no response.
      return result.link.error == LinkError::kTransmission ? "transmission error" : "handheld not responding";
    case Outcome::kUnexpectedAnswer: return "transmission error";
    case Outcome::kNotFound: return "not found on the handheld";
    case Outcome::kInvalidDestination: return "refused by the handheld";
    case Outcome::kNotStored: return "not stored";
    case Outcome::kDeclined: return "exists and was kept";
    case Outcome::kTooLarge: return "larger than 32 MiB";
    case Outcome::kLocalFailure: return with_detail("not written on the PC");
    case Outcome::kSourceChanged: return "changed while being sent";
    case Outcome::kNoRoom: return "no room on the PC";
  }
  return "failed";
}

std::string BackupSummary(const std::string& set, std::uint64_t bytes, const backup::Manifest& manifest) {
  // The total adds both lists, so a path must stand in only one of them to be counted once.
  std::size_t listed = manifest.files.size() + manifest.absent.size();
  std::string text = set + ": " + std::to_string(listed) + (listed == 1 ? " file" : " files") + ", " +
                     std::to_string(manifest.files.size()) + " backed up (" + Bytes(bytes) + ")";
  if (!manifest.absent.empty()) {
    text += ", " + std::to_string(manifest.absent.size()) + " not: ";
    for (std::size_t i = 0; i < manifest.absent.size(); ++i) {
      text += (i == 0 ? "" : "; ") + manifest.absent[i].path + ": " + manifest.absent[i].reason;
    }
  }
  return text + (manifest.complete ? "; the set is complete\r\n" : "; the set is incomplete\r\n");
}

std::string CountsSummary(const std::string& set, std::size_t files, std::span<const std::size_t> counts,
                          std::span<const char* const> words, std::size_t always) {
  std::string text = set + ": " + std::to_string(files) + (files == 1 ? " file: " : " files: ");
  for (std::size_t kind = 0; kind < counts.size(); ++kind) {
    // words is indexed along with counts and must be at least as long. With always 2, counts of 6,
    // 0, 0 and 1 show the first, second and fourth.
    if (kind >= always && counts[kind] == 0) continue;
    text += (kind == 0 ? "" : ", ") + std::to_string(counts[kind]) + " " + words[kind];
  }
  return text;
}

void SayLine(const std::string& text) {
  // Written by size, with no line end added; the flush makes the text appear at once, also when
  // the output is a pipe.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace handheld
