// ConfigEntry: one tagline set, and EntryTable, the sets of the run.
//
// A ConfigEntry is 111 bytes, the same in memory and in the compiled
// configuration file, which is nothing but a sequence of them:
//
//   offset  size  field
//        0    31  Name      length byte (0 to 30), then 30 character bytes
//       31    71  FileName  length byte (0 to 70), then 70 character bytes
//      102     4  Quantity  signed 32-bit, least significant byte first
//      106     1  Active    written as 1 by the compiler, read by nobody
//      107     4  Reserved  written as zero bytes by the compiler
//
// The record is kept as its bytes, so a record that is loaded and written
// back keeps every byte but the ones changed on purpose, on any host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "build/identity.h"

inline constexpr std::size_t kEntryRecordSize = 111;
inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kNameCapacity = 30;
inline constexpr std::size_t kFileNameOffset = 31;
inline constexpr std::size_t kFileNameCapacity = 70;
inline constexpr std::size_t kQuantityOffset = 102;
inline constexpr std::size_t kActiveOffset = 106;
inline constexpr std::size_t kReservedOffset = 107;
inline constexpr std::size_t kReservedSize = 4;

inline constexpr int kMaxEntries = 256;

struct ConfigEntry {
  std::uint8_t Bytes[kEntryRecordSize];
};
static_assert(sizeof(ConfigEntry) == kEntryRecordSize);

/// The fields of a record. A string's length byte is capped at its capacity,
/// so no reader ever looks outside the field.
std::string_view EntryName(const ConfigEntry& entry);
std::string_view EntryFileName(const ConfigEntry& entry);
std::int32_t EntryQuantity(const ConfigEntry& entry);
void SetEntryQuantity(ConfigEntry& entry, std::int32_t quantity);

/// True when both length bytes are within their capacities.
bool EntryLengthsValid(const ConfigEntry& entry);

/// A new record as the compiler writes it: the strings cut to their
/// capacities, zero bytes after them, Active 1, Reserved zero.
ConfigEntry MakeEntry(std::string_view name, std::string_view fileName, std::int32_t quantity);

/// The table: slots 1 to kMaxEntries, each empty or pointing at its entry.
/// EntryCount is the number of entries.
extern ConfigEntry* EntryTable[kMaxEntries + 1];
extern EntryCountInt EntryCount;

/// Where the entries are kept, slot k's in Entries[k - 1]: one block for the
/// whole table, so that 256 entries cost no more to keep than one. `Beyond`
/// follows the last entry: a file read into the block whole fills it only
/// when the file holds more records than the table has slots.
struct EntryStoreBlock {
  ConfigEntry Entries[kMaxEntries];
  std::uint8_t Beyond;
};
static_assert(sizeof(EntryStoreBlock) == kMaxEntries * kEntryRecordSize + 1);
extern EntryStoreBlock EntryStore;

/// Puts a copy of `entry` into `slot` (1 to kMaxEntries).
void StoreEntry(int slot, const ConfigEntry& entry);

/// Puts the entry that is already in the store for `slot` into the table.
void PlaceStoredEntry(int slot);

/// Empties slots 1 to EntryCount; the count is not reset.
void ReleaseEntries();
