/*
 * Follows one exchange at a time: Begin arms it, the first block received through RecordedLink
 * marks it begun and writes the record, and End disarms it and removes the record if the exchange
 * came out whole. A record left behind is read back through FindRecord when an exchange gets no
 * response, and ReportExchange then says it in place of the usual line. pending_ and begun_ carry
 * the state between these calls; End leaves begun_ set, so that ReportExchange can still read it.
 */
#include "exchange_record.h"

#include <unistd.h>

#include <ctime>

#include "exit_codes.h"
#include "port_kinds.h"
#include "safe_write.h"
#include "stop_line.h"

namespace handheld {

namespace {

bool RealLine(PortKind kind) {
  const PortKindRow* row = PortKindRowOf(kind);
  return row != nullptr && row->real_line;
}

}  // namespace

ExchangeRecord::ExchangeRecord(const Settings& settings)
    : real_line_(RealLine(settings.port.kind)), port_(settings.port.device), state_folder_(settings.state_folder) {
  if (real_line_) record_name_ = RecordName(port_);
  // A port with no record name is treated as one without a real line, so the checks of real_line_
  // cover it too.
  if (record_name_.empty()) real_line_ = false;
}

ExchangeRecord::~ExchangeRecord() = default;

void ExchangeRecord::Begin(std::string command, std::string name) {
  command_ = std::move(command);
  name_ = std::move(name);
  pending_ = true;
  begun_ = false;
}

void ExchangeRecord::Answered() {
  // RecordedLink calls this for each block received, but only the first one in an exchange gets
  // past here; the later ones touch neither the disk nor the stop line.
  if (!real_line_ || !pending_ || begun_) return;
  begun_ = true;
  std::string reason;
  // The folder stays open for End and for later exchanges; after a failed open the next exchange
  // tries again.
  if (!folder_fd_.valid()) folder_fd_ = OpenStateFolder(state_folder_, true, reason);
  // A folder that cannot be used keeps no record; the transfer goes on.
  if (folder_fd_.valid()) WriteRecord(folder_fd_.fd(), record_name_, {port_, command_, std::time(nullptr)}, reason);
  GuardEndingSignals();
  SetStopLine(name_ + " not transferred: stopped in the middle of the transfer on " + port_ + "; " + kRestartAdvice,
              isatty(STDOUT_FILENO) != 0);
}

void ExchangeRecord::End(const protocol::Result& result) {
  pending_ = false;
  SetStopLine({}, false);
  // A refusal counts as whole: kNotFound with broken_off false removes the record, while kNoRoom
  // with broken_off true leaves it.
  bool whole = !result.broken_off && result.outcome != protocol::Outcome::kLinkFailed &&
               result.outcome != protocol::Outcome::kUnexpectedAnswer;
  // Without begun_, an exchange that ended before any answer, such as a declined one, would remove
  // the record an earlier run left.
  if (begun_ && whole && folder_fd_.valid()) RemoveRecord(folder_fd_.fd(), record_name_);
}

std::string ExchangeRecord::NotRespondingReport() const {
  if (!real_line_) return {};
  std::optional<BrokenOffRecord> record = FindRecord(state_folder_, port_);
  if (!record) return {};
  return WithProbeHint("handheld not responding: " + BrokenOffWords(*record));
}

void BeginExchange(ExchangeRecord* record, std::string command, std::string name) {
  if (record != nullptr) record->Begin(std::move(command), std::move(name));
}

void EndExchange(ExchangeRecord* record, const protocol::Result& result) {
  if (record != nullptr) record->End(result);
}

std::string BrokenOffWords(const BrokenOffRecord& record) {
  return "the last transfer on " + record.port + " (" + RecordInWords(record) +
         ") was broken off, and the handheld may still be inside it: leave its transfer server (Esc on the "
         "handheld) and start it again";
}

std::optional<BrokenOffRecord> FindRecord(const std::string& state_folder, const std::string& device) {
  std::string name = RecordName(device);
  if (name.empty()) return std::nullopt;
  std::string reason;
  platform::OwnedFd folder = OpenStateFolder(state_folder, false, reason);
  // A folder that cannot be opened gives the same answer as one without a record.
  if (!folder.valid()) return std::nullopt;
  return ReadRecord(folder.fd(), name);
}

LinkStatus RecordedLink::ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) {
  LinkStatus status = link_.ReceiveBlock(block, max_length);
  // Only a received block counts as an answer; a block sent proves nothing about the handheld
  // having taken up the request.
  if (status.ok()) record_.Answered();
  return status;
}

int ReportExchange(const ExchangeRecord& record, const protocol::Result& result, const std::string& name,
                   const std::string& path, bool real_port) {
  // With maybe_stored set, the record's words would hide the advice to check the handheld's
  // listing, so ReportResult speaks instead.
  if (result.outcome == protocol::Outcome::kLinkFailed && result.link.error == LinkError::kNotResponding &&
      !result.maybe_stored) {
    std::string report = record.NotRespondingReport();
    if (!report.empty()) {
      ReportFailure(report);
      return kExitNotResponding;
    }
  }
  // Begun() is true only on a real line, so a simulated handheld's broken-off exchange gets no
  // restart advice.
  bool broke_off = result.broken_off && record.Begun();
  return ReportResult(result, name, path, real_port, broke_off ? kRestartAdvice : "");
}

int ReportExchange(const ExchangeRecord* record, const protocol::Result& result, const std::string& name,
                   const std::string& path, bool real_port) {
  if (record == nullptr) return ReportResult(result, name, path, real_port);
  return ReportExchange(*record, result, name, path, real_port);
}

}  // namespace handheld
