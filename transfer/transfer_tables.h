#pragma once
// The tables that live for the whole run and that each workflow refills: the
// names chosen for a transfer, and the handheld's listing. Both are numbered
// from 1, as the workflows count.

#include <cstdint>

#include "short_string.h"
#include "ft_outcome.h"

namespace transfer {

constexpr int kTableSize = 200;
// One name a row of the list window's inside.
constexpr int kMaxTransferNames = 23;

// Entry 0 is unused: entries 1 to kTableSize hold the names.
extern platform::String79 TransferList[kTableSize + 1];
extern std::int16_t TransferCount;

// What the run of entry i of the transfer list came to, for entries 1 to
// TransferCount after the transfers.
extern FtResult TransferResults[kMaxTransferNames + 1];

// Entries 1 to ListingCount hold the names; the entry after the last name
// holds the listing's closing line when there is room for it.
extern platform::String79 HandheldListing[kTableSize + 1];
extern std::int16_t ListingCount;

// True when name is one of entries 1 to TransferCount (exact comparison).
bool InTransferList(const platform::String79& name);
// Adds name as the next entry; false when the list is full.
bool AddToTransferList(const platform::String79& name);

}  // namespace transfer
