// The duplicate check: the taglines found in the messages, each once, and
// which of them the tagline file holds already.
//
// Only the candidates are kept in memory, never the tagline file: its lines
// are passed by a batch at a time. Nearly all of them are told apart from
// every candidate by their length and their first and last bytes alone,
// through a table of a few bits per candidate; only the rest are looked up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/line_views.h"

struct Candidates {
  std::deque<std::string> Found;  // in the order found; a deque keeps them in place
  std::unordered_map<std::string_view, std::size_t> Index;  // a view of Found[i] -> i
  std::vector<bool> Present;                                // Found[i] is in the file
  std::vector<std::uint64_t> Filter;  // two bits for every candidate's signature
  int FilterShift = 64;               // 64 less the bits that pick a word of Filter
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
