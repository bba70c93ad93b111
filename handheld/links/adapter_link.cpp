/*
 * Drives the adapter board over a serial channel in strict turns of command and answer. Start must
 * succeed first: it gets in step by SYN, runs Init to learn the packet size, then has the board
 * wait for the handheld; blocks can follow, one at a time in either direction. A refusal the board
 * spelled out mostly leaves the link usable, while a failure that leaves the byte stream in doubt
 * is kept in broken_ and answers later block calls. A received block also sets a deadline that
 * decides how the next NAK 1 is read.
 */
#include "adapter_link.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "adapter_bytes.h"
#include "board_block_decoder.h"
#include "readme_path.h"

namespace handheld {
namespace {

// The most a block can take on the line: every data byte escaped, STX, ETX.
constexpr std::size_t kMaxEscapedBlock = 2 * kMaxBlockLength + 2;
constexpr std::size_t kMaxInitText = 200;
constexpr std::chrono::milliseconds kWriteWait{3000};

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", byte);
  return text;
}

}  // namespace

// The time-out is rounded up to whole milliseconds, never down, and then raised to the floor: 5 s
// gives 11000 ms, 20.0005 s gives 20001 ms.
AdapterLink::AdapterLink(std::unique_ptr<SerialChannel> channel, std::string device, Clock& clock,
                         std::chrono::microseconds timeout)
    : channel_(std::move(channel)),
      device_(std::move(device)),
      clock_(clock),
      wait_command_wait_(std::max(kBoardWaitCommandWait, std::chrono::ceil<std::chrono::milliseconds>(timeout))) {}

// Latches the failure: SendBlock and ReceiveBlock return it from then on without touching the
// port. Code that returns a status without coming through here leaves the link usable.
LinkStatus AdapterLink::Fail(LinkStatus status) {
  broken_ = status;
  return status;
}

LinkStatus AdapterLink::Out(std::span<const std::uint8_t> bytes) {
  if (channel_->Write(bytes, kWriteWait)) return {};
  return Fail({LinkError::kPortClosed, "the adapter board on " + device_ + " takes no more bytes (unplugged?)"});
}

LinkStatus AdapterLink::ReadFailure(SerialRead result, const char* waiting_for) {
  if (result == SerialRead::kClosed) {
    return Fail({LinkError::kPortClosed, "the adapter board on " + device_ + " went away (unplugged?)"});
  }
  return Fail({LinkError::kNotResponding,
               "the adapter board on " + device_ + " did not answer in time (" + waiting_for + ")"});
}

// Sorts a refusal by whom the board was waiting for. Only the late NAK 1 of an earlier block
// latches here; the other refusals are complete answers, so the link can take another command.
LinkStatus AdapterLink::Refusal(std::uint8_t code, bool waited_for_pc) {
  if (code == kBoardNakTimeout) {
    // Tested before waited_for_pc, because a NAK 1 within this deadline belongs to the block
    // received earlier and not to the command just written.
    if (late_nak_until_ && clock_.Now() <= *late_nak_until_) {
      late_nak_until_.reset();
      // The board's next answers belong to a command it had not begun.
      return Fail({LinkError::kNotResponding,
                   "the handheld did not take the acknowledgement of its block: "
                   "the adapter board timed out waiting for the handheld"});
    }
    if (waited_for_pc) {
      return {LinkError::kTransmission, "the adapter board timed out waiting for this PC (bytes lost on the serial line)"};
    }
    return {LinkError::kNotResponding, "the adapter board timed out waiting for the handheld"};
  }
  late_nak_until_.reset();
  return {LinkError::kTransmission,
          "the adapter board answered NAK " + std::to_string(code) + ", " + std::string(BoardNakName(code))};
}

// Takes one answer: an ACK is one byte, a NAK is two. An ACK also ends the watch for a late NAK 1,
// as it shows that the board has gone on to the new command.
LinkStatus AdapterLink::AwaitAck(const char* after, std::chrono::milliseconds wait,
                                 const std::chrono::steady_clock::time_point* packet_sent) {
  std::uint8_t byte = 0;
  SerialRead result = channel_->Read(byte, wait);
  if (result != SerialRead::kByte) return ReadFailure(result, after);
  if (byte == kBoardAck) {
    late_nak_until_.reset();
    return {};
  }
  if (byte != kBoardNak) {
    return Fail({LinkError::kTransmission,
                 "the adapter board answered " + Hex(byte) + " to " + after + " instead of ACK or NAK"});
  }
  // Taken before the code is read, so that waiting for the code does not count. A NAK 1 that comes
  // 1.2 s after the packet is under the 1.5 s limit and blames the serial line; one at 2.1 s
  // blames the handheld.
  auto nak_time = clock_.Now();
  result = channel_->Read(byte, kBoardOwnAnswerWait);
  if (result != SerialRead::kByte) return ReadFailure(result, "the code after a NAK");
  return Refusal(byte, packet_sent != nullptr && nak_time - *packet_sent < kBoardPcSideLimit);
}

// False means either that the window ran out or that the port failed; only the second sets
// broken_, which is how the callers tell them apart.
bool AdapterLink::Synchronise(bool discard_input, std::chrono::milliseconds window) {
  if (discard_input) channel_->DiscardInput();
  const std::uint8_t syn[] = {kBoardSyn};
  const auto end = clock_.Now() + window;
  while (clock_.Now() < end) {
    if (!Out(syn).ok()) return false;
    ++syns_unanswered_;
    auto deadline = clock_.Now() + kBoardSynEvery;
    if (deadline > end) deadline = end;
    bool skip_code = false;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_.Now());
      if (left.count() <= 0) break;
      std::uint8_t byte = 0;
      SerialRead result = channel_->Read(byte, left);
      if (result == SerialRead::kClosed) {
        ReadFailure(result, "SYN");
        return false;
      }
      if (result == SerialRead::kTimeout) break;
      if (skip_code) {
        skip_code = false;
      } else if (byte == kBoardNak) {
        skip_code = true;
      } else if (byte == kBoardSyn) {
        // If the sixth SYN is the first to be answered, 5 stay counted, and Init allows for that
        // many stray answers.
        --syns_unanswered_;
        return true;
      }
      // Anything else is what a boot loader leaves on the line.
    }
  }
  return false;
}

// Gives a silent board one reset and a second, longer window. A port failure in the first window
// returns at once, with its reason already in broken_.
bool AdapterLink::SynchroniseOrReset() {
  if (Synchronise(true, kBoardSynBeforeReset)) return true;
  if (!broken_.ok()) return false;
  // A board that missed the reset of the opening, or hangs: drop and raise
  // its modem lines once. Whatever it sent before is of no use now.
  greeting_.reset = true;
  if (!channel_->Reset()) {
    Fail({LinkError::kPortClosed, "the adapter board on " + device_ + " went away when it was reset (unplugged?)"});
    return false;
  }
  syns_unanswered_ = 0;
  return Synchronise(true, kBoardSynAfterReset);
}

// Reads the header in a fixed order: SOH, major version, minor version, packet size, STX, then
// text up to ETX. Each failure latches, through Out, ReadFailure or Fail, so a board that fails
// Init gets no block commands.
AdapterStarted AdapterLink::Init() {
  AdapterStarted started;
  LinkStatus& status = started.status;
  std::string& message = started.message;
  auto failed = [&](AdapterStartFailure failure) {
    started.failure = failure;
    return started;
  };
  const std::uint8_t command[] = {kBoardSoh, kBoardInit};
  if (!(status = Out(command)).ok()) {
    message = status.detail;
    return failed(AdapterStartFailure::kLink);
  }
  auto wrong = [&](const std::string& what) {
    status = Fail({LinkError::kPortClosed, what});
    message = "the adapter board on " + device_ + " " + what + ": flash " + std::string(kBoardFirmwareToFlash) +
              " (see " + Readme() + ", Using the USB adapter)";
    return failed(AdapterStartFailure::kWrongFirmware);
  };
  auto read = [&](std::uint8_t& byte) {
    SerialRead result = channel_->Read(byte, kBoardOwnAnswerWait);
    if (result == SerialRead::kByte) return true;
    status = ReadFailure(result, "Init");
    message = status.detail;
    return false;
  };
  std::uint8_t byte = 0;
  // Late answers to the earlier SYNs may still be on their way.
  int syns = 0;
  // With 2 SYNs unanswered, two SYN bytes are skipped; a third leaves the loop and is reported as
  // a wrong answer to Init.
  do {
    if (!read(byte)) return failed(AdapterStartFailure::kLink);
  } while (byte == kBoardSyn && ++syns <= syns_unanswered_);
  if (byte == kBoardNak) {
    if (!read(byte)) return failed(AdapterStartFailure::kLink);
    return wrong("refused Init with NAK " + std::to_string(byte));
  }
  if (byte != kBoardSoh) return wrong("answered Init with " + Hex(byte));
  std::uint8_t high = 0, low = 0, packet = 0, stx = 0;
  if (!read(high) || !read(low) || !read(packet) || !read(stx)) return failed(AdapterStartFailure::kLink);
  greeting_.init_answered = true;
  greeting_.version_high = high;
  greeting_.version_low = low;
  greeting_.packet_size = packet;
  if (high != 1) {
    return wrong("runs firmware " + std::to_string(high) + "." + std::to_string(low) + ", ft speaks 1.x");
  }
  if (stx != kBoardStx || packet == 0) return wrong("answered Init not as firmware 1.x does");
  // ETX is tested before the limit: 200 characters followed by ETX pass, a 201st character fails.
  for (std::size_t length = 0;; ++length) {
    if (!read(byte)) return failed(AdapterStartFailure::kLink);
    if (byte == kBoardEtx) break;
    if (length == kMaxInitText) return wrong("answered Init with an endless line");
    greeting_.text += static_cast<char>(byte);
  }
  // A smaller packet size is obeyed and a larger one capped: 32 stays 32, 200 becomes 60. Being
  // nonzero from here on, packet_size_ also tells the block calls that Init succeeded.
  packet_size_ = packet < kBoardMaxPacket ? packet : kBoardMaxPacket;
  return started;
}

AdapterStarted AdapterLink::Start(WaitWatcher* watcher) {
  AdapterStarted started;
  LinkStatus& status = started.status;
  std::string& message = started.message;
  auto began = clock_.Now();
  bool in_step = SynchroniseOrReset();
  greeting_.answered_syn = in_step;
  greeting_.syn_answered_after = std::chrono::duration_cast<std::chrono::microseconds>(clock_.Now() - began);
  if (!in_step) {
    if (!broken_.ok()) {
      status = broken_;
      message = status.detail;
      started.failure = AdapterStartFailure::kLink;
      return started;
    }
    status = Fail({LinkError::kPortClosed, "no answer to SYN"});
    message = "the adapter board on " + device_ + " does not answer: is it plugged in and flashed with " +
              std::string(kBoardFirmwareToFlash) + " (see " + Readme() + ", Using the USB adapter)?";
    started.failure = AdapterStartFailure::kSilent;
    return started;
  }
  if (AdapterStarted initialised = Init(); initialised.failure != AdapterStartFailure::kNone) return initialised;
  const std::uint8_t command[] = {kBoardSoh, kBoardWait};
  if (watcher) watcher->WaitBegins();
  if ((status = Out(command)).ok()) status = AwaitAck("Wait for the handheld", wait_command_wait_);
  if (watcher) watcher->WaitEnds(status.ok());
  if (!status.ok()) {
    // Even a clean refusal leaves a board that was never ready for blocks.
    Fail(status);
    message = status.detail;
    started.failure = AdapterStartFailure::kLink;
  }
  return started;
}

// The board acknowledges the length, each packet and then the whole block: 130 bytes in packets of
// 60 go out as 60, 60 and 10 and need five ACKs. The first step that fails ends the sending.
LinkStatus AdapterLink::SendBlock(std::span<const std::uint8_t> block) {
  if (!broken_.ok()) return broken_;
  if (packet_size_ == 0) return {LinkError::kPortClosed, "the adapter board has not been started"};
  if (block.empty() || block.size() > kMaxBlockLength) {
    return {LinkError::kTransmission, "a block of " + std::to_string(block.size()) + " bytes cannot be sent"};
  }
  // The length goes low byte first: 300 is sent as 2Ch 01h.
  const std::uint8_t command[] = {kBoardSoh, kBoardSendBlock, static_cast<std::uint8_t>(block.size() & 0xFF),
                                  static_cast<std::uint8_t>(block.size() >> 8)};
  LinkStatus status = Out(command);
  if (status.ok()) status = AwaitAck("the block's length", kBoardFirstByteWait);
  while (status.ok() && !block.empty()) {
    std::span<const std::uint8_t> packet = block.first(block.size() < packet_size_ ? block.size() : packet_size_);
    block = block.subspan(packet.size());
    status = Out(packet);
    std::chrono::steady_clock::time_point sent = clock_.Now();
    if (status.ok()) status = AwaitAck("a packet", kBoardFirstByteWait, &sent);
  }
  if (status.ok()) status = AwaitAck("the end of the block", kBoardFirstByteWait);
  return status;
}

// One deadline covers the whole drain and is not renewed for each byte. After false it is unknown
// what is still on the line, so the caller latches its failure.
bool AdapterLink::Resynchronise() {
  const std::uint8_t syn[] = {kBoardSyn};
  if (!Out(syn).ok()) return false;
  auto deadline = clock_.Now() + kBoardLaterByteWait;
  bool skip_next = false;
  // Room for the longest escaped block and one byte more, the SYN that answers.
  for (std::size_t count = 0; count <= kMaxEscapedBlock; ++count) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_.Now());
    std::uint8_t byte = 0;
    if (left.count() <= 0 || channel_->Read(byte, left) != SerialRead::kByte) return false;
    if (skip_next) {
      skip_next = false;
    } else if (byte == kBoardDle || byte == kBoardNak) {
      // An escaped data byte, or a NAK's code (the block may have ended
      // before the CAN came, and a handheld not taking it makes a NAK 1).
      skip_next = true;
    } else if (byte == kBoardSyn) {
      return true;
    }
  }
  return false;
}

// Feeds the decoder one byte at a time and lets its step decide whether to read on. block is
// written only on success, so a failed call leaves the caller's contents alone.
LinkStatus AdapterLink::ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) {
  if (!broken_.ok()) return broken_;
  if (packet_size_ == 0) return {LinkError::kPortClosed, "the adapter board has not been started"};
  const std::uint8_t command[] = {kBoardSoh, kBoardReceiveBlock};
  LinkStatus status = Out(command);
  if (!status.ok()) return status;
  BoardBlockDecoder decoder(max_length < kMaxBlockLength ? max_length : kMaxBlockLength);
  for (;;) {
    std::uint8_t byte = 0;
    SerialRead result = channel_->Read(byte, decoder.started() ? kBoardLaterByteWait : kBoardFirstByteWait);
    if (result != SerialRead::kByte) return ReadFailure(result, decoder.started() ? "inside a block" : "a block");
    // A first byte other than NAK means that the board has begun on this command, so no late NAK
    // for the block before is expected.
    if (!decoder.started() && byte != kBoardNak) late_nak_until_.reset();
    switch (decoder.Feed(byte)) {
      case BoardBlockDecoder::Step::kMore:
        continue;
      case BoardBlockDecoder::Step::kComplete:
        if (decoder.block().empty()) return {LinkError::kTransmission, "the adapter board passed on an empty block"};
        block = std::move(decoder.block());
        late_nak_until_ = clock_.Now() + kBoardLaterByteWait;
        return {};
      case BoardBlockDecoder::Step::kRefused:
        // Every wait of Receive a block is for the handheld.
        return Refusal(decoder.refusal_code(), false);
      case BoardBlockDecoder::Step::kTooLong:
      case BoardBlockDecoder::Step::kBroken: {
        // Stop the board rather than read the rest of a block that is lost.
        LinkStatus failure{LinkError::kTransmission,
                           decoder.problem().empty()
                               ? "a block longer than " + std::to_string(max_length) + " bytes"
                               : "the adapter board sent " + decoder.problem()};
        // The board stops on CAN without a word, or took it as a stray byte
        // after a block it had finished: SYN puts both ends in step again
        // whichever it was.
        const std::uint8_t cancel[] = {kBoardCan};
        // Only a link back in step may return the failure unlatched; otherwise the next command
        // could read this block's remains as its answer.
        if (!Out(cancel).ok() || !Resynchronise()) return Fail(failure);
        return failure;
      }
    }
  }
}

}  // namespace handheld
