#include "collect/candidates.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "build/credit_lines.h"
#include "output/selection.h"

namespace {

// Two bits of one 64-bit word of the filter stand for a candidate, so a line
// is tested with one load. With a word for each candidate, a line that is no
// candidate passes about once in a thousand; the smallest filter (16 KiB)
// stays in the processor's cache. The slots are as many as the words, so at
// most half of them are taken and a look-up probes one or two.
constexpr std::size_t kMinWords = 2048;

std::uint64_t Load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The line's length and its first and last eight bytes, mixed by one
// multiplication, whose high bits depend on all of them: cheap to take
// from every line of a large file, and rarely the same for two different
// taglines.
std::uint64_t SignatureOf(std::string_view text) {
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

// The word (and the first slot) from the signature's top bits, the two bits
// from those below them.
std::size_t WordOf(const Candidates& candidates, std::uint64_t signature) {
  return static_cast<std::size_t>(signature >> candidates.Shift);
}

std::uint64_t BitsOf(const Candidates& candidates, std::uint64_t signature) {
  int shift = candidates.Shift;
  return (std::uint64_t{1} << ((signature >> (shift - 6)) & 63)) |
         (std::uint64_t{1} << ((signature >> (shift - 12)) & 63));
}

void Enter(Candidates& candidates, std::size_t index) {
  std::uint64_t signature = candidates.Signature[index];
  candidates.Filter[WordOf(candidates, signature)] |= BitsOf(candidates, signature);
  std::size_t mask = candidates.Slots.size() - 1;
  std::size_t slot = WordOf(candidates, signature);
  while (candidates.Slots[slot] != 0) slot = (slot + 1) & mask;
  candidates.Slots[slot] = static_cast<std::uint32_t>(index + 1);
}

// The candidate that equals the text, or -1.
std::ptrdiff_t Find(const Candidates& candidates, std::string_view text, std::uint64_t signature) {
  if (candidates.Slots.empty()) return -1;
  std::size_t mask = candidates.Slots.size() - 1;
  for (std::size_t slot = WordOf(candidates, signature);; slot = (slot + 1) & mask) {
    std::uint32_t taken = candidates.Slots[slot];
    if (taken == 0) return -1;
    std::size_t index = taken - 1;
    if (candidates.Signature[index] == signature && candidates.Found[index] == text)
      return static_cast<std::ptrdiff_t>(index);
  }
}

// Sizes the tables for one candidate more, entering them all anew when
// they grow.
void Grow(Candidates& candidates) {
  std::size_t words = std::max(kMinWords, std::bit_ceil(2 * (candidates.Found.size() + 1)));
  if (words <= candidates.Filter.size()) return;
  candidates.Filter.assign(words, 0);
  candidates.Slots.assign(words, 0);
  candidates.Shift = 64 - std::countr_zero(words);
  for (std::size_t i = 0; i < candidates.Found.size(); ++i) Enter(candidates, i);
}

}  // namespace

void AddCandidate(Candidates& candidates, std::string_view tagline) {
  std::uint64_t signature = SignatureOf(tagline);
  if (Find(candidates, tagline, signature) >= 0) return;
  Grow(candidates);
  candidates.Found.emplace_back(tagline);
  candidates.Signature.push_back(signature);
  candidates.Present.push_back(false);
  Enter(candidates, candidates.Found.size() - 1);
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
    if (line.size() > kTaglineCapacity) continue;
    std::uint64_t signature = SignatureOf(line);
    std::uint64_t bits = BitsOf(candidates, signature);
    if ((candidates.Filter[WordOf(candidates, signature)] & bits) != bits) continue;
    std::ptrdiff_t found = Find(candidates, line, signature);
    if (found >= 0) candidates.Present[static_cast<std::size_t>(found)] = true;
  }
}

std::size_t CountPresent(const Candidates& candidates) {
  return static_cast<std::size_t>(
      std::count(candidates.Present.begin(), candidates.Present.end(), true));
}
