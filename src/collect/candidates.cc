#include "collect/candidates.h"

#include <algorithm>
#include <bit>

#include "build/credit_lines.h"
#include "output/selection.h"

namespace {

// The first slot of a signature. The slots are at least twice as many as
// the candidates, so a look-up probes one or two.
std::size_t FirstSlot(const Candidates& candidates, std::uint64_t signature) {
  return static_cast<std::size_t>(signature >> 32) & (candidates.Slots.size() - 1);
}

void Enter(Candidates& candidates, std::size_t index) {
  std::uint64_t signature = candidates.Signature[index];
  AddToLineFilter(candidates.Filter, signature);
  std::size_t mask = candidates.Slots.size() - 1;
  std::size_t slot = FirstSlot(candidates, signature);
  for (; candidates.Slots[slot] != 0; slot = (slot + 1) & mask) {
    std::size_t other = candidates.Slots[slot] - 1;
    if (candidates.Signature[other] != signature) continue;
    candidates.Shared[other] = true;
    candidates.Shared[index] = true;
  }
  candidates.Slots[slot] = static_cast<std::uint32_t>(index + 1);
}

// The candidate that equals the text, or -1.
std::ptrdiff_t Find(const Candidates& candidates, std::string_view text, std::uint64_t signature) {
  if (candidates.Slots.empty()) return -1;
  std::size_t mask = candidates.Slots.size() - 1;
  for (std::size_t slot = FirstSlot(candidates, signature);; slot = (slot + 1) & mask) {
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
  std::size_t wanted = 2 * (candidates.Found.size() + 1);
  if (wanted <= candidates.Slots.size()) return;
  std::size_t slots = std::bit_ceil(2 * wanted);
  SizeLineFilter(candidates.Filter, slots / 2, kTaglineCapacity);
  candidates.Slots.assign(slots, 0);
  for (std::size_t i = 0; i < candidates.Found.size(); ++i) Enter(candidates, i);
}

}  // namespace

void AddCandidate(Candidates& candidates, std::string_view tagline) {
  std::uint64_t signature = LineSignature(tagline);
  if (Find(candidates, tagline, signature) >= 0) return;
  Grow(candidates);
  candidates.Found.emplace_back(tagline);
  candidates.Signature.push_back(signature);
  candidates.Present.push_back(false);
  candidates.Shared.push_back(false);
  Enter(candidates, candidates.Found.size() - 1);
}

// A file that holds a candidate holds it often many times over: once the
// candidate is known to be there, a line of its signature, which no other
// candidate has, changes nothing and is not compared.
void Note(Candidates& candidates, std::string_view line) {
  std::uint64_t signature = LineSignature(line);
  std::size_t mask = candidates.Slots.size() - 1;
  for (std::size_t slot = FirstSlot(candidates, signature);; slot = (slot + 1) & mask) {
    std::uint32_t taken = candidates.Slots[slot];
    if (taken == 0) return;
    std::size_t index = taken - 1;
    if (candidates.Signature[index] != signature) continue;
    if (candidates.Present[index] && !candidates.Shared[index]) return;
    if (candidates.Found[index] == line) {
      candidates.Present[index] = true;
      return;
    }
  }
}

void NoteFileLines(Candidates& candidates, const LineBatch& batch) {
  if (candidates.Slots.empty()) return;
  for (std::size_t i = 0; i < batch.Count; ++i) {
    std::string_view line = BatchLine(batch, i);
    if (line.size() < kLongLineBytes) Note(candidates, WithoutTrailingBlanks(line));
  }
}

std::size_t CountPresent(const Candidates& candidates) {
  return static_cast<std::size_t>(
      std::count(candidates.Present.begin(), candidates.Present.end(), true));
}
