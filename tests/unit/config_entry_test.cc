// The 111-byte ConfigEntry record, byte by byte.
#include "config/config_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/records.h"

namespace {

// The length is passed explicitly, so zero bytes inside the record are kept and a comparison
// covers all of it.
std::string BytesOf(const ConfigEntry& entry) {
  return std::string(reinterpret_cast<const char*>(entry.Bytes), kEntryRecordSize);
}

// Copies kEntryRecordSize bytes without a check, so the string must hold at least that many. Going
// around MakeEntry lets a test build records whose length bytes are out of range.
ConfigEntry FromBytes(const std::string& bytes) {
  ConfigEntry entry;
  std::memcpy(entry.Bytes, bytes.data(), kEntryRecordSize);
  return entry;
}

TEST(ConfigEntry, MakeEntryLaysOutTheRecord) {
  // The first 30 and 70 characters differ from what follows them, so a cut at the wrong place
  // shows as a digit or an 'x'.
  const std::string name30(30, 'N'), name40 = std::string(30, 'n') + "0123456789";
  const std::string file70(70, 'F'), file90 = std::string(70, 'f') + std::string(20, 'x');
  struct Case {
    std::string Name, FileName;
    std::int32_t Quantity;
  } cases[] = {
      {"Jokes", "jokes.txt", 72},
      {"", "", 0},
      {name30, file70, 2147483647},
      {name40, file90, -1},  // cut to 30 and 70
      {"Neg", "n.txt", -2147483647 - 1},
      {"Bytes", "q.txt", 0x01020304},               // little-endian order shows
      {std::string("a\0b", 3), "\xC4\x82.txt", 5},  // any byte is a character
  };
  for (const Case& c : cases) {
    ConfigEntry entry = MakeEntry(c.Name, c.FileName, c.Quantity);
    EXPECT_EQ(BytesOf(entry), EntryRecord(c.Name, c.FileName, c.Quantity)) << c.Name;
    EXPECT_EQ(EntryName(entry), c.Name.substr(0, 30));
    EXPECT_EQ(EntryFileName(entry), c.FileName.substr(0, 70));
    EXPECT_EQ(EntryQuantity(entry), c.Quantity);
    EXPECT_TRUE(EntryLengthsValid(entry));
  }
  // Fixed offsets, checked without the EntryRecord helper: the quantity's low byte 0x04 is at 102
  // and its high byte 0x01 at 105. Byte 106 comes out as 1 though no argument sets it.
  ConfigEntry entry = MakeEntry("Bytes", "q.txt", 0x01020304);
  EXPECT_EQ(entry.Bytes[102], 0x04);
  EXPECT_EQ(entry.Bytes[105], 0x01);
  EXPECT_EQ(entry.Bytes[106], 1);
}

TEST(ConfigEntry, SetQuantityChangesOnlyItsFourBytes) {
  // The 7 and "RSVD" give the bytes behind the quantity values of their own, so a write past byte
  // 105 would show.
  const std::string before = EntryRecord("Name", "file.txt", 10, 7, "RSVD");
  ConfigEntry entry = FromBytes(before);
  SetEntryQuantity(entry, -2);
  std::string expected = before;
  // -2 is 0xFFFFFFFE, stored with its low byte FE first.
  expected.replace(102, 4, "\xFE\xFF\xFF\xFF");
  EXPECT_EQ(BytesOf(entry), expected);
  EXPECT_EQ(EntryQuantity(entry), -2);
}

TEST(ConfigEntry, ReadersStayInsideTheirFields) {
  struct Case {
    int NameLength, FileNameLength;
    bool Valid;
  } cases[] = {
      {30, 70, true}, {0, 0, true}, {31, 70, false}, {30, 71, false}, {255, 255, false},
  };
  for (const Case& c : cases) {
    // The bytes after each field are marked, so a reader that strays shows.
    std::string bytes = EntryRecord(std::string(30, 'n'), std::string(70, 'f'), 0x41414141, 'A',
                                    "AAAA", c.NameLength, c.FileNameLength);
    ConfigEntry entry = FromBytes(bytes);
    EXPECT_EQ(EntryLengthsValid(entry), c.Valid) << c.NameLength << "/" << c.FileNameLength;
    std::string_view name = EntryName(entry);
    std::string_view fileName = EntryFileName(entry);
    // An excessive length is clamped for each field by itself: 31/70 still yields 30 and 70
    // characters, although EntryLengthsValid is false.
    EXPECT_EQ(name, std::string(std::min(c.NameLength, 30), 'n'));
    EXPECT_EQ(fileName, std::string(std::min(c.FileNameLength, 70), 'f'));
    // The views must point into the entry itself, even when empty. The end bounds are exclusive: 1
    // + 30 = 31 and 32 + 70 = 102.
    EXPECT_GE(reinterpret_cast<const std::uint8_t*>(name.data()), entry.Bytes + 1);
    EXPECT_LE(reinterpret_cast<const std::uint8_t*>(name.data() + name.size()), entry.Bytes + 31);
    EXPECT_GE(reinterpret_cast<const std::uint8_t*>(fileName.data()), entry.Bytes + 32);
    EXPECT_LE(reinterpret_cast<const std::uint8_t*>(fileName.data() + fileName.size()),
              entry.Bytes + 102);
  }
}

}  // namespace
