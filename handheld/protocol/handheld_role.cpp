/*
 * Plays the handheld's side of the protocol, one request for each call of ServeRequest: it
 * receives the request block, decodes it and passes it to the function for its code, which
 * exchanges blocks over the Link and reaches the files through Storage. A link failure comes back
 * as the status, while a file that cannot be opened or stored is told to the PC in an answer
 * block. A request that does not decode or has an unknown code gets no answer and returns ok.
 */
#include "handheld_role.h"

#include <algorithm>

namespace handheld::protocol {

namespace {

LinkStatus ServeList(Link& link, Storage& storage, const Request& request) {
  std::size_t room = DataBlockLength(request.buffer_size);
  return link.SendBlock(EncodeListAnswer(storage.List(request.path), room));
}

LinkStatus ServeFetch(Link& link, Storage& storage, const Request& request) {
  FileFacts facts;
  if (!storage.OpenFetched(request.path, facts)) return link.SendBlock(EncodeShortAnswer(kAnswerNone, 0));
  LinkStatus status = link.SendBlock(EncodeFetchAnswer(facts, kBufferSize));
  const std::size_t chunk = DataBlockLength(request.buffer_size);
  Block block;
  std::uint64_t left = facts.length;
  while (status.ok() && left > 0) {
    // With a chunk of 400 and 1000 bytes left, the blocks are 400, 400 and 200 bytes; a file of
    // length 0 sends none.
    block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(chunk, left)));
    if (!storage.ReadFetched(block)) {
      status = LinkFailure(LinkError::kTransmission, "the file could not be read");
      break;
    }
    status = link.SendBlock(block);
    left -= block.size();
  }
  // Reached after a failed read or send too, so a file that was opened is closed on each way out.
  storage.CloseFetched();
  if (!status.ok()) return status;
  // The PC's closing block; its content changes nothing.
  return link.ReceiveBlock(block, kBufferSize);
}

LinkStatus ServeSend(Link& link, Storage& storage, const Request& request) {
  Storage::Destination destination = Storage::Destination::kInvalid;
  // A length over the limit leaves kInvalid in place, and storage is not asked.
  if (request.facts.length <= kMaxFileLength) destination = storage.CheckDestination(request.path);
  if (destination == Storage::Destination::kInvalid) return link.SendBlock(EncodeShortAnswer(kAnswerInvalid, 0));

  bool exists = destination == Storage::Destination::kExists;
  LinkStatus status = link.SendBlock(EncodeShortAnswer(exists ? kAnswerDone : kAnswerNone, kBufferSize));
  if (!status.ok()) return status;
  Block block;
  if (exists) {
    // The PC asks its user whether to overwrite.
    link.SetPatient(true);
    status = link.ReceiveBlock(block, kBufferSize);
    link.SetPatient(false);
    if (!status.ok()) return status;
    if (block != kOverwriteBlock) return LinkOk();  // the PC keeps its file
  }

  bool stored = storage.BeginStore(request.path, request.facts);
  std::uint64_t left = request.facts.length;
  while (left > 0) {
    status = link.ReceiveBlock(block, kBufferSize);
    // Tested before the subtraction below, because left is unsigned and would wrap round to a huge
    // count.
    if (status.ok() && block.size() > left) {
      status = LinkFailure(LinkError::kTransmission, "more data than the file's length");
    }
    if (!status.ok()) {
      if (stored) storage.AbandonStore();
      return status;
    }
    if (stored && !storage.StoreBytes(block)) {
      storage.AbandonStore();
      // From here on the blocks are received and dropped, so that the PC can finish sending and
      // then gets kAnswerNone. Clearing the flag also keeps the store from being abandoned twice
      // or finished.
      stored = false;
    }
    left -= block.size();
  }
  if (stored) stored = storage.FinishStore();
  return link.SendBlock(EncodeShortAnswer(stored ? kAnswerDone : kAnswerNone, 0));
}

}  // namespace

LinkStatus ServeRequest(Link& link, Storage& storage) {
  Block block;
  // Between requests the PC may wait on its user; inside one it answers at
  // once.
  link.SetPatient(true);
  LinkStatus status = link.ReceiveBlock(block, kBufferSize);
  // Reset before the status is looked at, so that a failed receive does not leave the link
  // patient.
  link.SetPatient(false);
  if (!status.ok()) return status;
  auto request = DecodeRequest(block);
  if (!request) return LinkOk();
  switch (request->code) {
    case kListFiles: return ServeList(link, storage, *request);
    case kFetchFile: return ServeFetch(link, storage, *request);
    case kSendFile: return ServeSend(link, storage, *request);
    default: return LinkOk();
  }
}

}  // namespace handheld::protocol
