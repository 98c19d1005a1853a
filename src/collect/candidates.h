// The duplicate check: the taglines found in the messages, each once, and
// which of them the tagline file holds already.
//
// Only the candidates are kept in memory, never the tagline file: its lines
// are read a batch at a time through the filter of the candidates
// (line_filter.h), which passes over nearly every line that is no
// candidate. The lines that pass are looked for in a table of the
// candidates by the same signature, which a large file that holds a
// candidate many times asks often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/line_filter.h"
#include "files/line_views.h"

struct Candidates {
  std::vector<std::string> Found;        // in the order found
  std::vector<std::uint64_t> Signature;  // LineSignature of Found[i]
  std::vector<bool> Present;             // Found[i] is in the file
  std::vector<bool> Shared;              // another candidate has Found[i]'s signature
  LineFilter Filter;                     // lets through every line that may be one
  std::vector<std::uint32_t> Slots;      // by signature: 1 + an index of Found, or 0
};

/// Adds a tagline (not empty, without blanks or tabs at its end, at most
/// 160 bytes) unless it is a candidate already.
void AddCandidate(Candidates& candidates, std::string_view tagline);

/// Notes the candidates that the batch's lines of the tagline file equal
/// (read through the candidates' filter, or not),
/// once the blanks and tabs at their ends are taken away. A line of
/// kLongLineBytes may be longer than what was read of it, and then ends with
/// more than that, so it equals no candidate.
void NoteFileLines(Candidates& candidates, const LineBatch& batch);

/// How many candidates the file holds already.
std::size_t CountPresent(const Candidates& candidates);
