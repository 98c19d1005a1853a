#include "build/zone_offset.h"

#include <cstddef>

namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kTypeSize = 6;  // UTC offset (4), summer time flag, name index

// A header's counts, and where the parts of its data block begin.
struct ZoneBlock {
  std::uint32_t IsUt = 0, IsStd = 0, Leap = 0, Time = 0, Type = 0, Char = 0;
  std::size_t Times = 0, Indices = 0, Types = 0, End = 0;
};

std::uint32_t Big32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::int64_t Big64(std::string_view bytes, std::size_t at) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(Big32(bytes, at)) << 32 |
                                   Big32(bytes, at + 4));
}

// Reads the header at `at` of a block whose times take `timeSize` bytes;
// false where the C library would refuse the file.
bool ReadBlock(std::string_view bytes, std::size_t at, std::size_t timeSize, ZoneBlock* b) {
  if (bytes.size() < at + kHeaderSize || bytes.substr(at, 4) != "TZif") return false;
  b->IsUt = Big32(bytes, at + 20);
  b->IsStd = Big32(bytes, at + 24);
  b->Leap = Big32(bytes, at + 28);
  b->Time = Big32(bytes, at + 32);
  b->Type = Big32(bytes, at + 36);
  b->Char = Big32(bytes, at + 40);
  if (b->Type == 0 || b->Type > 256 || b->IsStd > b->Type || b->IsUt > b->Type) return false;
  b->Times = at + kHeaderSize;
  b->Indices = b->Times + b->Time * timeSize;
  b->Types = b->Indices + b->Time;
  b->End = b->Types + b->Type * kTypeSize + b->Char + b->Leap * (timeSize + 4) + b->IsStd + b->IsUt;
  return b->End <= bytes.size();
}

// The transitions come in order and each names a type; every type's flag
// and name are sound.
bool BlockIsSound(std::string_view bytes, const ZoneBlock& b) {
  for (std::size_t i = 0; i < b.Time; ++i) {
    if (static_cast<unsigned char>(bytes[b.Indices + i]) >= b.Type) return false;
    if (i > 0 && Big64(bytes, b.Times + 8 * i) <= Big64(bytes, b.Times + 8 * (i - 1))) return false;
  }
  for (std::size_t t = 0; t < b.Type; ++t) {
    std::size_t at = b.Types + t * kTypeSize;
    if (static_cast<unsigned char>(bytes[at + 4]) > 1) return false;
    if (static_cast<unsigned char>(bytes[at + 5]) >= b.Char) return false;
  }
  return true;
}

std::int32_t TypeOffset(std::string_view bytes, const ZoneBlock& b, std::size_t type) {
  return static_cast<std::int32_t>(Big32(bytes, b.Types + type * kTypeSize));
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The zone's name at the start of a rule: three or more letters, or "<...>"
// around three or more letters, digits and signs. The length, 0 when none.
std::size_t RuleNameLength(std::string_view rule) {
  std::size_t i = 0;
  bool quoted = !rule.empty() && rule[0] == '<';
  if (quoted) ++i;
  while (i < rule.size() &&
         (IsLetter(rule[i]) || (quoted && (IsDigit(rule[i]) || rule[i] == '+' || rule[i] == '-'))))
    ++i;
  std::size_t length = quoted ? i - 1 : i;
  if (length < 3) return 0;
  if (!quoted) return i;
  return i < rule.size() && rule[i] == '>' ? i + 1 : 0;
}

// The offset of a rule without summer time ("UTC0", "<+0330>-3:30",
// "EST5"): hours west of UTC after the name, with minutes and seconds.
// False for a rule with summer time, and for what the C library would
// read otherwise than plainly (a part beyond 24 hours or 59 minutes or
// seconds).
bool FixedRuleOffset(std::string_view rule, std::int32_t* offset) {
  std::size_t i = RuleNameLength(rule);
  if (i == 0) return false;
  std::int32_t sign = -1;
  if (i < rule.size() && (rule[i] == '+' || rule[i] == '-')) sign = rule[i++] == '-' ? 1 : -1;
  const std::int32_t units[] = {3600, 60, 1};
  const std::int32_t largest[] = {24, 59, 59};
  std::int32_t seconds = 0;
  for (int part = 0; part < 3; ++part) {
    std::size_t start = i;
    std::int32_t value = 0;
    while (i < rule.size() && i - start < 2 && IsDigit(rule[i]))
      value = value * 10 + (rule[i++] - '0');
    if (i == start || value > largest[part]) return false;
    seconds += value * units[part];
    if (i == rule.size()) {
      *offset = sign * seconds;
      return true;
    }
    // A ":" leads to the next part; anything else is a summer time rule.
    if (rule[i] != ':' || part == 2) return false;
    ++i;
  }
  return false;
}

}  // namespace

bool ZoneOffsetAt(std::string_view bytes, std::int64_t now, std::int32_t* offset) {
  ZoneBlock first, b;
  // Version 1 files have neither 64-bit times nor a rule string.
  if (!ReadBlock(bytes, 0, 4, &first) || bytes[4] < '2') return false;
  if (!ReadBlock(bytes, first.End, 8, &b) || b.Leap != 0 || !BlockIsSound(bytes, b)) return false;
  // The rule string between two line ends, which end the file.
  if (bytes.size() < b.End + 2 || bytes[b.End] != '\n' || bytes.back() != '\n') return false;
  std::string_view rule = bytes.substr(b.End + 1, bytes.size() - b.End - 2);
  if (rule.find('\n') != std::string_view::npos) return false;

  if (b.Time == 0 || now < Big64(bytes, b.Times)) {
    // Before the first transition, or none: the first type without summer
    // time (the first type when all have it).
    std::size_t type = 0;
    while (type < b.Type && bytes[b.Types + type * kTypeSize + 4] != 0) ++type;
    *offset = TypeOffset(bytes, b, type == b.Type ? 0 : type);
    return true;
  }
  if (now >= Big64(bytes, b.Times + 8 * std::size_t{b.Time - 1}) && !rule.empty())
    return FixedRuleOffset(rule, offset);
  // The type of the last transition at or before `now`.
  std::size_t low = 0, high = b.Time;
  while (high - low > 1) {
    std::size_t mid = low + (high - low) / 2;
    if (Big64(bytes, b.Times + 8 * mid) <= now)
      low = mid;
    else
      high = mid;
  }
  *offset = TypeOffset(bytes, b, static_cast<unsigned char>(bytes[b.Indices + low]));
  return true;
}
