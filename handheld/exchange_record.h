#pragma once
// The record of broken_off_record.h kept around each exchange of a run on a
// port with a real line behind it (the parallel port, GPIO lines, the
// adapter board): written once the handheld has answered the request (its
// exchange has begun; a handheld switched off leaves no record), removed
// when the exchange ends whole, whatever the handheld answered, and left
// behind by a run that a signal, a failed link or its own break-off stopped
// in the middle. While an exchange is under way, Ctrl-C and SIGTERM say
// what that leaves the handheld in (stop_line.h). A simulated handheld and
// a socket keep no record: nothing of theirs stays stuck.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "broken_off_record.h"
#include "link.h"
#include "pc_role.h"
#include "settings.h"

namespace handheld {

// The words that end the line of an exchange the PC broke off itself.
inline constexpr char kRestartAdvice[] = "restart the handheld's transfer server before the next transfer";

class ExchangeRecord {
 public:
  explicit ExchangeRecord(const Settings& settings);
  ~ExchangeRecord();
  ExchangeRecord(const ExchangeRecord&) = delete;
  ExchangeRecord& operator=(const ExchangeRecord&) = delete;

  // The request about to go out, as the record names it ("FT /T BIG.BIN")
  // and the file as the user knows it.
  void Begin(std::string command, std::string name);
  // The handheld answered the request of the exchange begun: the record is
  // written, over an earlier one. Outside an exchange nothing is kept.
  void Answered();
  // The exchange is over: whole unless the result says it stopped in the
  // middle. A whole one removes the record.
  void End(const protocol::Result& result);
  // The exchange under way has begun, so stopping now leaves the handheld inside it.
  bool Begun() const { return begun_; }

  // "handheld not responding: the last transfer on PORT (FT /T BIG.BIN at
  // 18:20) was broken off, ..." when this port has a record; else empty.
  std::string NotRespondingReport() const;

 private:
  bool real_line_ = false;
  std::string port_;
  std::string state_folder_;
  std::string record_name_;
  platform::OwnedFd folder_fd_;
  std::string command_;
  std::string name_;
  bool pending_ = false;  // between Begin and End
  bool begun_ = false;
};

// The same through a run's record, when it keeps one (null: none).
void BeginExchange(ExchangeRecord* record, std::string command, std::string name);
void EndExchange(ExchangeRecord* record, const protocol::Result& result);

// The words of a record for the messages: "the last transfer on PORT (FT /T
// BIG.BIN at 18:20) was broken off, and the handheld may still be inside
// it: leave its transfer server (Esc on the handheld) and start it again".
std::string BrokenOffWords(const BrokenOffRecord& record);
// The record of the device at port in the state folder, if there is one.
std::optional<BrokenOffRecord> FindRecord(const std::string& state_folder, const std::string& device);

// The link of a run, telling the record when the handheld answers.
class RecordedLink : public Link {
 public:
  RecordedLink(Link& link, ExchangeRecord& record) : link_(link), record_(record) {}
  LinkStatus SendBlock(std::span<const std::uint8_t> block) override { return link_.SendBlock(block); }
  LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override;

 private:
  Link& link_;
  ExchangeRecord& record_;
};

// Reports a failed exchange as ReportResult does (exit_codes.h), and
// answers its exit code; a handheld not responding on a port with a record
// is said as the record's, and an exchange that the PC broke off itself on
// a real line ends with kRestartAdvice.
int ReportExchange(const ExchangeRecord& record, const protocol::Result& result, const std::string& name,
                   const std::string& path, bool real_port);
// The same through a run's record, or as ReportResult when it keeps none (null).
int ReportExchange(const ExchangeRecord* record, const protocol::Result& result, const std::string& name,
                   const std::string& path, bool real_port);

}  // namespace handheld
