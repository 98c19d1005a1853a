#include "files/line_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// High bit set in each byte of v that is zero. Bytes above the lowest zero
// byte may be flagged wrongly (a borrow), the lowest flag is always exact.
inline std::uint64_t ZeroBytes(std::uint64_t v) { return (v - kOnes) & ~v & kHighs; }

}  // namespace

std::size_t FindLineByte(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t v;
      std::memcpy(&v, p + i, 8);
      std::uint64_t hits = ZeroBytes(v ^ (kOnes * kCarriageReturn)) |
                           ZeroBytes(v ^ (kOnes * kLineFeed)) |
                           ZeroBytes(v ^ (kOnes * kEndOfFileMark));
      if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
  }
  for (; i < n; ++i) {
    unsigned char b = p[i];
    if (b == kCarriageReturn || b == kLineFeed || b == kEndOfFileMark) return i;
  }
  return n;
}
