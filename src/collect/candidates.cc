#include "collect/candidates.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "build/credit_lines.h"
#include "output/selection.h"

namespace {

// Two bits of one 64-bit word of the filter stand for a candidate, so a line
// is tested with one load. With a word for each candidate, a line that is no
// candidate passes about once in a thousand, so the lines of a large file
// are hardly ever looked up; the smallest filter (16 KiB) stays in the
// processor's cache.
constexpr std::size_t kFilterBitsPerCandidate = 64;
constexpr std::size_t kMinFilterWords = 2048;

std::uint64_t Load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The line's length and its first and last eight bytes, mixed by one
// multiplication, whose high bits depend on all of them: cheap to take
// from every line of a large file, and rarely the same for two different
// taglines.
std::uint64_t Signature(std::string_view text) {
  std::size_t n = text.size();
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (n >= 8) {
    head = Load8(text.data());
    tail = Load8(text.data() + n - 8);
  } else {
    for (char c : text) head = (head << 8) | static_cast<unsigned char>(c);
  }
  return (head ^ std::rotl(tail, 29) ^ n) * 0x9E3779B97F4A7C15u;
}

// The filter's word is taken from the signature's top bits, the two bits in
// it from the bits below those.
struct FilterSpot {
  std::size_t Word;
  std::uint64_t Bits;
};

FilterSpot SpotOf(const Candidates& candidates, std::string_view text) {
  std::uint64_t h = Signature(text);
  int shift = candidates.FilterShift;
  std::uint64_t bits = (std::uint64_t{1} << ((h >> (shift - 6)) & 63)) |
                       (std::uint64_t{1} << ((h >> (shift - 12)) & 63));
  return {static_cast<std::size_t>(h >> shift), bits};
}

void SetFilterBits(Candidates& candidates, std::string_view text) {
  FilterSpot spot = SpotOf(candidates, text);
  candidates.Filter[spot.Word] |= spot.Bits;
}

bool PassesFilter(const Candidates& candidates, std::string_view text) {
  FilterSpot spot = SpotOf(candidates, text);
  return (candidates.Filter[spot.Word] & spot.Bits) == spot.Bits;
}

// Sizes the filter for one candidate more, setting the bits anew when it
// grows.
void GrowFilter(Candidates& candidates) {
  std::size_t words = std::max(
      kMinFilterWords, std::bit_ceil((candidates.Found.size() + 1) * kFilterBitsPerCandidate / 64));
  if (words <= candidates.Filter.size()) return;
  candidates.Filter.assign(words, 0);
  candidates.FilterShift = 64 - std::countr_zero(words);
  for (const std::string& found : candidates.Found) SetFilterBits(candidates, found);
}

}  // namespace

void AddCandidate(Candidates& candidates, std::string_view tagline) {
  if (candidates.Index.contains(tagline)) return;
  GrowFilter(candidates);
  const std::string& kept = candidates.Found.emplace_back(tagline);
  candidates.Index.emplace(kept, candidates.Found.size() - 1);
  candidates.Present.push_back(false);
  SetFilterBits(candidates, kept);
}

void NoteFileLines(Candidates& candidates, const LineBatch& batch) {
  if (candidates.Found.empty()) return;
  for (std::size_t i = 0; i < batch.Count; ++i) {
    std::string_view line = BatchLine(batch, i);
    char last = line.back();
    if (last == ' ' || last == '\t') {
      if (line.size() >= kLongLineBytes) continue;
      line = WithoutTrailingBlanks(line);
      if (line.empty()) continue;
    }
    if (line.size() > kTaglineCapacity || !PassesFilter(candidates, line)) continue;
    auto found = candidates.Index.find(line);
    if (found != candidates.Index.end()) candidates.Present[found->second] = true;
  }
}

std::size_t CountPresent(const Candidates& candidates) {
  return static_cast<std::size_t>(
      std::count(candidates.Present.begin(), candidates.Present.end(), true));
}
