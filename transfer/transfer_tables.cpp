/*
 * Holds the transfer tables, in which a count is also the index of the last name.
 */
#include "transfer_tables.h"

namespace transfer {

platform::String79 TransferList[kTableSize + 1];
std::int16_t TransferCount = 0;
FtResult TransferResults[kMaxTransferNames + 1];
platform::String79 HandheldListing[kTableSize + 1];
std::int16_t ListingCount = 0;

bool InTransferList(const platform::String79& name) {
  for (int i = 1; i <= TransferCount; ++i) {
    if (TransferList[i] == name) return true;
  }
  return false;
}

bool AddToTransferList(const platform::String79& name) {
  // This limit of 200 guards TransferList alone: TransferResults ends at 23, where the callers
  // stop adding.
  if (TransferCount >= kTableSize) return false;
  ++TransferCount;
  TransferList[TransferCount] = name;
  return true;
}

}  // namespace transfer
