// The duplicate check: the taglines found in the messages, each once, and
// which of them the tagline file holds already.
//
// A tagline goes into the tagline file in the file's character set, and is
// looked for there after that conversion; but the file's character set is
// known only once the file has been read whole. So each tagline is looked
// for as the line it would be in a UTF-8 file and as the line it would be
// in a code page 437 one: its two forms, one line when they are the same
// (ASCII, or a character set fixed by --charset).
//
// Only the candidates are kept in memory, never the tagline file: its lines
// are read a batch at a time through the filter of the forms
// (line_filter.h), which passes over nearly every line that is none. The
// lines that pass are looked for in a table of the forms by the same
// signature, which a large file that holds a candidate many times asks
// often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/line_filter.h"
#include "files/line_views.h"
#include "files/text_charset.h"

struct Candidates {
  // The taglines found, in the order found: the form each takes in a UTF-8
  // tagline file and in a code page 437 one, as indices of Lines.
  std::vector<std::uint32_t> AsUtf8;
  std::vector<std::uint32_t> AsCp437;
  // The forms, each once: the lines looked for in the tagline file.
  std::vector<std::string> Lines;
  std::vector<std::uint64_t> Signature;  // LineSignature of Lines[i]
  std::vector<bool> Present;             // Lines[i] is in the file
  std::vector<bool> Shared;              // another line has Lines[i]'s signature
  std::vector<bool> IsUtf8Form;          // Lines[i] is a candidate's UTF-8 form
  LineFilter Filter;                     // lets through every line that may be one
  std::vector<std::uint32_t> Slots;      // by signature: 1 + an index of Lines, or 0
};

/// What the candidates come to in a tagline file of a known character set.
struct Collected {
  std::vector<std::string> Added;  // the lines to add, each once, in the order found
  std::size_t Present = 0;         // the lines the file holds already
};

/// Adds a tagline (not empty, without blanks or tabs at its end, at most
/// 160 bytes) written in `charset` unless it is a candidate already: one
/// that comes to the same line in a UTF-8 file is the same tagline.
void AddCandidate(Candidates& candidates, std::string_view tagline,
                  Charset charset = Charset::Unknown);

/// How many taglines were found, each once.
std::size_t CandidateCount(const Candidates& candidates);

/// Notes the forms that the batch's lines of the tagline file equal (read
/// through the candidates' filter, or not), once the blanks and tabs at
/// their ends are taken away. A line of kLongLineBytes may be longer than
/// what was read of it, and then ends with more than that, so it equals no
/// form.
void NoteFileLines(Candidates& candidates, const LineBatch& batch);

/// The candidates in a tagline file whose lines are code page 437 (`Cp437`)
/// or UTF-8 (any other): each tagline as the line of that form, those the
/// file holds counted, the others to be added.
Collected CollectedFor(const Candidates& candidates, Charset fileCharset);
