// The duplicate check: the taglines found in the messages, each once, and
// which of them the tagline file holds already.
//
// Only the candidates are kept in memory, never the tagline file: its lines
// are passed by a batch at a time. Each line's signature (its length and its
// first and last bytes, mixed) is taken once. Nearly every line that is no
// candidate is told apart from all of them by a table of a few bits per
// candidate; the others are looked for in a table of the candidates by
// signature, which a large file that holds a candidate many times asks
// often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/line_views.h"

struct Candidates {
  std::vector<std::string> Found;        // in the order found
  std::vector<std::uint64_t> Signature;  // of Found[i]
  std::vector<bool> Present;             // Found[i] is in the file
  std::vector<std::uint64_t> Filter;     // two bits for every candidate's signature
  std::vector<std::uint32_t> Slots;      // by signature: 1 + an index of Found, or 0
  int Shift = 64;  // 64 less the bits that pick a word of Filter and a slot
};

/// Adds a tagline (not empty, without blanks or tabs at its end, at most
/// 160 bytes) unless it is a candidate already.
void AddCandidate(Candidates& candidates, std::string_view tagline);

/// Notes the candidates that the batch's lines of the tagline file equal,
/// once the blanks and tabs at their ends are taken away. A line of
/// kLongLineBytes may be longer than what was read of it, and then ends with
/// more than that, so it equals no candidate.
void NoteFileLines(Candidates& candidates, const LineBatch& batch);

/// How many candidates the file holds already.
std::size_t CountPresent(const Candidates& candidates);
