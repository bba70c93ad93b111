/*
 * Carries a listing, a fetch or a send from its request block to its last answer, and turns each
 * way it can end into a Result. All three check the path before they touch the link, send the
 * request and decode the first answer; only then does file data move. A fetch passes blocks to its
 * target and closes with the end block, while a send reads its source and waits for a final
 * answer. A target that fails mid-fetch still has the remaining data taken off the link, but a
 * failing source or a refused length leaves the handheld inside the exchange, marked broken_off.
 */
#include "pc_role.h"

#include <algorithm>

namespace handheld::protocol {

namespace {

Result Failed(const LinkStatus& status) { return {Outcome::kLinkFailed, status, status.detail}; }

Result Unexpected(std::string detail) { return {Outcome::kUnexpectedAnswer, {}, std::move(detail)}; }

// The PC stops the exchange in the middle, the handheld left inside it.
Result BrokenOff(Outcome outcome, std::string detail = {}) {
  Result result;
  result.outcome = outcome;
  result.detail = std::move(detail);
  result.broken_off = true;
  return result;
}

void Report(const ProgressFunction& progress, std::uint64_t done, std::uint64_t total) {
  if (progress) progress(done, total);
}

// Takes the data blocks of a fetch whose target failed, so that the
// exchange still ends in step.
// A block longer than what the length has left is refused by the link
// before its data is taken.
std::size_t MostOf(std::uint64_t left) { return static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, left)); }

// left is the number of bytes the handheld still has to send. With 0 left the loop is skipped and
// only the end block goes out, which the handheld needs in either case. The subtraction is capped
// because left is unsigned and would wrap past zero.
LinkStatus Drain(Link& link, std::uint64_t left) {
  Block block;
  while (left > 0) {
    LinkStatus status = link.ReceiveBlock(block, MostOf(left));
    if (!status.ok()) return status;
    left -= std::min<std::uint64_t>(left, block.size());
  }
  return link.SendBlock(kEndFetchBlock);
}

}  // namespace

// Clearing names first means that a caller sees an empty list after any failure, never the names
// of an earlier call.
Result ListFiles(Link& link, std::string_view pattern, std::vector<std::string>& names) {
  names.clear();
  if (!FitsPathField(pattern)) return {Outcome::kInvalidDestination, {}, "a pattern longer than 79 characters"};
  LinkStatus status = link.SendBlock(EncodeListRequest(pattern));
  if (!status.ok()) return Failed(status);
  Block answer;
  if (!(status = link.ReceiveBlock(answer, kBufferSize)).ok()) return Failed(status);
  auto decoded = DecodeListAnswer(answer);
  if (!decoded) return Unexpected("a list answer that does not hold its names");
  names = std::move(*decoded);
  return {};
}

Result FetchFile(Link& link, std::string_view path, FetchTarget& target, const ProgressFunction& progress) {
  if (!FitsPathField(path)) return {Outcome::kNotFound, {}, "a path longer than 79 characters"};
  LinkStatus status = link.SendBlock(EncodeFetchRequest(path));
  if (!status.ok()) return Failed(status);
  Block block;
  if (!(status = link.ReceiveBlock(block, kBufferSize)).ok()) return Failed(status);
  auto answer = DecodeFetchAnswer(block);
  if (!answer) return Unexpected("an answer to a fetch that is neither 20h nor 21h");
  if (!answer->found) return {Outcome::kNotFound, {}, {}};

  const std::uint64_t total = answer->facts.length;
  if (total > kMaxFileLength) return BrokenOff(Outcome::kTooLarge, "not fetched");
  if (!target.HasRoom(answer->facts)) return BrokenOff(Outcome::kNoRoom, std::to_string(total) + " bytes");
  std::string error;
  if (!target.Begin(answer->facts, error)) {
    target.Abandon();
    // The handheld has already announced the file and will send it, so its data must be taken
    // before the local error is returned. A link failure on the way takes precedence over that
    // error.
    status = Drain(link, total);
    if (!status.ok()) return Failed(status);
    return {Outcome::kLocalFailure, {}, error};
  }
  std::uint64_t done = 0;
  Report(progress, done, total);
  while (done < total) {
    // The limit shrinks with what is left: for a file of 30000 bytes the first block may hold
    // 28672, and after a full one the next may hold 1328.
    if (!(status = link.ReceiveBlock(block, MostOf(total - done))).ok()) {
      target.Abandon();
      return Failed(status);
    }
    // Keeps done from passing total; the unsigned total - done would otherwise wrap and the loop
    // would misjudge what is left.
    if (block.size() > total - done) {
      target.Abandon();
      return Unexpected("more data than the file's length");
    }
    if (!target.Write(block, error)) {
      target.Abandon();
      // done does not count the block just refused by the target, though it has already left the
      // link, so its size is taken off here as well.
      status = Drain(link, total - done - block.size());
      if (!status.ok()) return Failed(status);
      return {Outcome::kLocalFailure, {}, error};
    }
    done += block.size();
    Report(progress, done, total);
  }
  // The end block goes out before Finish, so a file is put in place only once the exchange is
  // over. If sending it fails, the target is abandoned even though every byte arrived.
  if (!(status = link.SendBlock(kEndFetchBlock)).ok()) {
    target.Abandon();
    return Failed(status);
  }
  if (!target.Finish(error)) return {Outcome::kLocalFailure, {}, error};
  return {};
}

Result SendFile(Link& link, std::string_view path, const FileFacts& facts, SendSource& source,
                const OverwriteQuestion& overwrite, const ProgressFunction& progress) {
  if (facts.length > kMaxFileLength) return {Outcome::kTooLarge, {}, {}};
  if (!FitsPathField(path)) return {Outcome::kInvalidDestination, {}, "a path longer than 79 characters"};
  LinkStatus status = link.SendBlock(EncodeSendRequest(path, facts));
  if (!status.ok()) return Failed(status);
  Block block;
  if (!(status = link.ReceiveBlock(block, kBufferSize)).ok()) return Failed(status);
  auto answer = DecodeShortAnswer(block);
  if (!answer) return Unexpected("an empty answer to a send");
  if (answer->code == kAnswerInvalid) return {Outcome::kInvalidDestination, {}, {}};
  if (answer->code == kAnswerDone) {
    // Without an overwrite function the answer is no, so an existing file is kept. The cancel
    // block closes the exchange, which is why declining is not marked broken_off.
    bool yes = overwrite && overwrite();
    if (!(status = link.SendBlock(yes ? kOverwriteBlock : kCancelBlock)).ok()) return Failed(status);
    if (!yes) return {Outcome::kDeclined, {}, {}};
  } else if (answer->code != kAnswerNone) {
    return Unexpected("an answer to a send that is none of 10h, 20h and 21h");
  }

  // The handheld's answer sets the block size: 4096 gives blocks of 4096, while 0 or anything
  // above 28672 gives 28672.
  const std::size_t chunk = DataBlockLength(answer->buffer_size);
  const std::uint64_t total = facts.length;
  std::uint64_t done = 0;
  std::string error;
  Report(progress, done, total);
  while (done < total) {
    // Only the last block may be shorter: 60000 bytes in chunks of 28672 go as 28672, 28672 and
    // 2656. A file of no bytes skips the loop and goes straight to the final answer.
    block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(chunk, total - done)));
    // A file that cannot be read to its end stops the transfer here: the
    // handheld, left waiting, drops what it has.
    if (!source.Read(block, error)) return BrokenOff(Outcome::kLocalFailure, error);
    if (done + block.size() == total && !source.Unchanged()) return BrokenOff(Outcome::kSourceChanged);
    if (!(status = link.SendBlock(block)).ok()) return Failed(status);
    done += block.size();
    Report(progress, done, total);
  }
  if (!(status = link.ReceiveBlock(block, kBufferSize)).ok()) {
    Result lost = Failed(status);
    lost.maybe_stored = true;
    return lost;
  }
  // An answer that cannot be decoded counts as not stored, since only 20h confirms the file.
  auto final_answer = DecodeShortAnswer(block);
  if (!final_answer || final_answer->code != kAnswerDone) return {Outcome::kNotStored, {}, {}};
  return {};
}

}  // namespace handheld::protocol
