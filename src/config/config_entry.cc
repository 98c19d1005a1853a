/*
 * Packs and unpacks the fixed-layout records byte by byte, so the host's byte order does not
 * matter, and keeps the run's table of them. The records live by value in EntryStore, while
 * EntryTable holds only pointers into it. A record must be in the store before its slot is used,
 * and callers set EntryCount themselves.
 */
#include "config/config_entry.h"

#include <algorithm>
#include <cstring>

// Index 0 stays null, since slots count from 1.
ConfigEntry* EntryTable[kMaxEntries + 1] = {};
EntryStoreBlock EntryStore;
EntryCountInt EntryCount = 0;

namespace {

std::string_view StringField(const ConfigEntry& entry, std::size_t offset, std::size_t capacity) {
  // A stored length of 200 for a name is read as 30.
  std::size_t length = std::min<std::size_t>(entry.Bytes[offset], capacity);
  return {reinterpret_cast<const char*>(entry.Bytes + offset + 1), length};
}

void SetStringField(ConfigEntry& entry, std::size_t offset, std::size_t capacity,
                    std::string_view value) {
  value = value.substr(0, capacity);
  entry.Bytes[offset] = static_cast<std::uint8_t>(value.size());
  std::memcpy(entry.Bytes + offset + 1, value.data(), value.size());
}

}  // namespace

std::string_view EntryName(const ConfigEntry& entry) {
  return StringField(entry, kNameOffset, kNameCapacity);
}

std::string_view EntryFileName(const ConfigEntry& entry) {
  return StringField(entry, kFileNameOffset, kFileNameCapacity);
}

std::int32_t EntryQuantity(const ConfigEntry& entry) {
  const std::uint8_t* b = entry.Bytes + kQuantityOffset;
  // The bytes 2C 01 00 00 give 0x2C + 0x100 = 300.
  std::uint32_t value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                        static_cast<std::uint32_t>(b[2]) << 16 |
                        static_cast<std::uint32_t>(b[3]) << 24;
  return static_cast<std::int32_t>(value);
}

void SetEntryQuantity(ConfigEntry& entry, std::int32_t quantity) {
  auto value = static_cast<std::uint32_t>(quantity);
  for (int i = 0; i < 4; ++i)
    entry.Bytes[kQuantityOffset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool EntryLengthsValid(const ConfigEntry& entry) {
  return entry.Bytes[kNameOffset] <= kNameCapacity &&
         entry.Bytes[kFileNameOffset] <= kFileNameCapacity;
}

ConfigEntry MakeEntry(std::string_view name, std::string_view fileName, std::int32_t quantity) {
  // Zeroed first, because SetStringField writes nothing behind a short string and no later line
  // sets the reserved bytes.
  ConfigEntry entry = {};
  SetStringField(entry, kNameOffset, kNameCapacity, name);
  SetStringField(entry, kFileNameOffset, kFileNameCapacity, fileName);
  SetEntryQuantity(entry, quantity);
  entry.Bytes[kActiveOffset] = 1;
  return entry;
}

void StoreEntry(int slot, const ConfigEntry& entry) {
  EntryStore.Entries[slot - 1] = entry;
  PlaceStoredEntry(slot);
}

void PlaceStoredEntry(int slot) { EntryTable[slot] = &EntryStore.Entries[slot - 1]; }

// Only the pointers are cleared; the records stay in EntryStore.
void ReleaseEntries() {
  for (int slot = 1; slot <= EntryCount && slot <= kMaxEntries; ++slot) EntryTable[slot] = nullptr;
}
