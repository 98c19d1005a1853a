// Compiled configuration records written byte by byte, as a test expects
// them to be on disk (independent of the program's own encoder).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// One 111-byte record: length byte and 30 bytes of name, length byte and
/// 70 bytes of file name, quantity little-endian, Active, 4 Reserved bytes.
/// Strings longer than their fields are cut; `nameLength` and
/// `fileNameLength` override the length bytes when not -1.
inline std::string EntryRecord(std::string_view name, std::string_view fileName,
                               std::int32_t quantity, std::uint8_t active = 1,
                               std::string_view reserved = std::string_view("\0\0\0\0", 4),
                               int nameLength = -1, int fileNameLength = -1) {
  std::string record(111, '\0');
  name = name.substr(0, 30);
  fileName = fileName.substr(0, 70);
  record[0] = static_cast<char>(nameLength >= 0 ? nameLength : static_cast<int>(name.size()));
  record.replace(1, name.size(), name);
  record[31] =
      static_cast<char>(fileNameLength >= 0 ? fileNameLength : static_cast<int>(fileName.size()));
  record.replace(32, fileName.size(), fileName);
  auto q = static_cast<std::uint32_t>(quantity);
  for (int i = 0; i < 4; ++i) record[102 + i] = static_cast<char>((q >> (8 * i)) & 0xFF);
  record[106] = static_cast<char>(active);
  record.replace(107, 4, reserved.substr(0, 4));
  return record;
}

/// The quantity stored in record `index` (from 0) of a compiled configuration.
inline std::int32_t RecordQuantity(std::string_view bytes, std::size_t index) {
  std::uint32_t q = 0;
  for (int i = 0; i < 4; ++i)
    q |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[index * 111 + 102 + i]))
         << (8 * i);
  return static_cast<std::int32_t>(q);
}
