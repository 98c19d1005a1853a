#include "collect/candidates.h"

#include <algorithm>
#include <bit>

#include "build/credit_lines.h"
#include "output/tagline_cut.h"

namespace {

// The first slot of a signature. The slots are at least twice as many as
// the candidates, so a look-up probes one or two.
std::size_t FirstSlot(const Candidates& candidates, std::uint64_t signature) {
  return static_cast<std::size_t>(signature >> 32) & (candidates.Slots.size() - 1);
}

// The one probe of the table: from `*slot` on, the next candidate whose
// signature is `signature`, with `*slot` left at the slot after its own;
// -1 at the first empty slot, with `*slot` left there. The slots are at
// least twice as many as the candidates, so an empty one always comes.
std::ptrdiff_t NextOfSignature(const Candidates& candidates, std::uint64_t signature,
                               std::size_t* slot) {
  std::size_t mask = candidates.Slots.size() - 1;
  for (;;) {
    std::uint32_t taken = candidates.Slots[*slot];
    if (taken == 0) return -1;
    *slot = (*slot + 1) & mask;
    if (candidates.Signature[taken - 1] == signature) return taken - 1;
  }
}

void Enter(Candidates& candidates, std::size_t index) {
  std::uint64_t signature = candidates.Signature[index];
  AddToLineFilter(candidates.Filter, signature);
  std::size_t slot = FirstSlot(candidates, signature);
  for (std::ptrdiff_t other; (other = NextOfSignature(candidates, signature, &slot)) >= 0;) {
    candidates.Shared[static_cast<std::size_t>(other)] = true;
    candidates.Shared[index] = true;
  }
  candidates.Slots[slot] = static_cast<std::uint32_t>(index + 1);
}

// The candidate that equals the text, or -1. With `skipKnown`, for the
// lines of a tagline file, which holds a candidate often many times over: a
// candidate known to be there already is given for a line of its signature
// without a comparison when no other candidate has that signature, since
// the line can change nothing.
std::ptrdiff_t Find(const Candidates& candidates, std::string_view text, std::uint64_t signature,
                    bool skipKnown = false) {
  if (candidates.Slots.empty()) return -1;
  std::size_t slot = FirstSlot(candidates, signature);
  for (std::ptrdiff_t i; (i = NextOfSignature(candidates, signature, &slot)) >= 0;) {
    auto index = static_cast<std::size_t>(i);
    if (skipKnown && candidates.Present[index] && !candidates.Shared[index]) return i;
    if (candidates.Found[index] == text) return i;
  }
  return -1;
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

void NoteFileLines(Candidates& candidates, const LineBatch& batch) {
  if (candidates.Slots.empty()) return;
  for (std::size_t i = 0; i < batch.Count; ++i) {
    std::string_view line = BatchLine(batch, i);
    if (line.size() >= kLongLineBytes) continue;
    line = WithoutTrailingBlanks(line);
    std::ptrdiff_t index = Find(candidates, line, LineSignature(line), /*skipKnown=*/true);
    if (index >= 0) candidates.Present[static_cast<std::size_t>(index)] = true;
  }
}

std::size_t CountPresent(const Candidates& candidates) {
  return static_cast<std::size_t>(
      std::count(candidates.Present.begin(), candidates.Present.end(), true));
}
