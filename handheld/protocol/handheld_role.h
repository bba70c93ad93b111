#pragma once
// The handheld's side of the protocol: it takes one request at a time from
// the link and carries its exchange to the end, against a Storage that
// holds its files. No I/O of its own; every failure is a LinkStatus, so
// that it can run against any far end, arbitrary bytes included.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link.h"
#include "messages.h"

namespace handheld::protocol {

// The handheld's files, by DOS path (C:\NOTES.TXT).
class Storage {
 public:
  virtual ~Storage() = default;

  // The names (no folder) that match a pattern such as C:\*.TXT.
  virtual std::vector<std::string> List(std::string_view pattern) = 0;

  // A file to fetch: false when there is no such file. ReadFetched fills
  // all of data with the next bytes; false when it cannot.
  virtual bool OpenFetched(std::string_view path, FileFacts& facts) = 0;
  virtual bool ReadFetched(std::span<std::uint8_t> data) = 0;
  virtual void CloseFetched() = 0;

  enum class Destination { kInvalid, kNew, kExists };
  virtual Destination CheckDestination(std::string_view path) = 0;
  // A file to store. Any of the three may fail (no such folder, the disk
  // full); the data is still taken, and the store answers that it failed.
  // Nothing of a failed store remains.
  virtual bool BeginStore(std::string_view path, const FileFacts& facts) = 0;
  virtual bool StoreBytes(std::span<const std::uint8_t> data) = 0;
  virtual bool FinishStore() = 0;
  virtual void AbandonStore() = 0;
};

// Serves one request. A block that is no request is passed over (the
// status is ok); a failure of the link ends the exchange with its status.
// The link is patient (Link::SetPatient) only for the request's first block
// and for the answer to the overwrite question.
LinkStatus ServeRequest(Link& link, Storage& storage);

}  // namespace handheld::protocol
