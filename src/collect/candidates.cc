#include "collect/candidates.h"

#include <bit>

#include "build/credit_lines.h"
#include "output/tagline_cut.h"
#include "run/settings.h"

namespace {

// The longest a form can be: each code page 437 byte of a tagline may take
// three bytes in UTF-8.
constexpr std::size_t kLongestForm = 3 * kTaglineCapacity;

// The first slot of a signature. The slots are at least twice as many as
// the forms, so a look-up probes one or two.
std::size_t FirstSlot(const Candidates& candidates, std::uint64_t signature) {
  return static_cast<std::size_t>(signature >> 32) & (candidates.Slots.size() - 1);
}

// The one probe of the table: from `*slot` on, the next form whose
// signature is `signature`, with `*slot` left at the slot after its own;
// -1 at the first empty slot, with `*slot` left there. The slots are at
// least twice as many as the forms, so an empty one always comes.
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

// The form that equals the text, or -1. With `skipKnown`, for the lines of
// a tagline file, which holds a candidate often many times over: a form
// known to be there already is given for a line of its signature without a
// comparison when no other form has that signature, since the line can
// change nothing.
std::ptrdiff_t Find(const Candidates& candidates, std::string_view text, std::uint64_t signature,
                    bool skipKnown = false) {
  if (candidates.Slots.empty()) return -1;
  std::size_t slot = FirstSlot(candidates, signature);
  for (std::ptrdiff_t i; (i = NextOfSignature(candidates, signature, &slot)) >= 0;) {
    auto index = static_cast<std::size_t>(i);
    if (skipKnown && candidates.Present[index] && !candidates.Shared[index]) return i;
    if (candidates.Lines[index] == text) return i;
  }
  return -1;
}

// Sizes the tables for one form more, entering them all anew when they
// grow.
void Grow(Candidates& candidates) {
  std::size_t wanted = 2 * (candidates.Lines.size() + 1);
  if (wanted <= candidates.Slots.size()) return;
  std::size_t slots = std::bit_ceil(2 * wanted);
  SizeLineFilter(candidates.Filter, slots / 2, kLongestForm);
  candidates.Slots.assign(slots, 0);
  for (std::size_t i = 0; i < candidates.Lines.size(); ++i) Enter(candidates, i);
}

// The index of the form that is `text`, added when there is none.
std::uint32_t FormIndex(Candidates& candidates, std::string_view text) {
  std::uint64_t signature = LineSignature(text);
  std::ptrdiff_t found = Find(candidates, text, signature);
  if (found >= 0) return static_cast<std::uint32_t>(found);
  Grow(candidates);
  candidates.Lines.emplace_back(text);
  candidates.Signature.push_back(signature);
  candidates.Present.push_back(false);
  candidates.Shared.push_back(false);
  candidates.IsUtf8Form.push_back(false);
  Enter(candidates, candidates.Lines.size() - 1);
  return static_cast<std::uint32_t>(candidates.Lines.size() - 1);
}

// The index of the form the tagline of `from` takes written in `to`.
std::uint32_t FormIn(Candidates& candidates, std::string_view tagline, Charset from, Charset to) {
  // Nearly every tagline is ASCII: no copy is made of one.
  if (!Converts(from, to)) return FormIndex(candidates, tagline);
  return FormIndex(candidates, InCharset(tagline, from, to));
}

}  // namespace

void AddCandidate(Candidates& candidates, std::string_view tagline, Charset charset) {
  // A tagline's code page 437 form follows from its UTF-8 one (the two
  // conversions undo each other), so that one alone tells taglines apart.
  std::uint32_t utf8 = FormIn(candidates, tagline, charset, CharsetToWrite(Charset::Utf8));
  if (candidates.IsUtf8Form[utf8]) return;
  candidates.IsUtf8Form[utf8] = true;
  std::uint32_t cp437 = FormIn(candidates, tagline, charset, CharsetToWrite(Charset::Cp437));
  candidates.AsUtf8.push_back(utf8);
  candidates.AsCp437.push_back(cp437);
}

std::size_t CandidateCount(const Candidates& candidates) { return candidates.AsUtf8.size(); }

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

Collected CollectedFor(const Candidates& candidates, Charset fileCharset) {
  const std::vector<std::uint32_t>& forms =
      fileCharset == Charset::Cp437 ? candidates.AsCp437 : candidates.AsUtf8;
  // Two taglines may come to one line there (two that code page 437 lacks
  // a character of), which is added or counted once.
  std::vector<bool> seen(candidates.Lines.size(), false);
  Collected collected;
  for (std::uint32_t form : forms) {
    if (seen[form]) continue;
    seen[form] = true;
    if (candidates.Present[form])
      ++collected.Present;
    else
      collected.Added.push_back(candidates.Lines[form]);
  }
  return collected;
}
