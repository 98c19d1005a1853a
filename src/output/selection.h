// Tagline selection: a random entry whose file exists, a random non-empty
// line of that file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kTaglineCapacity = 160;

/// The tagline of this run, shared with output writing.
extern std::string ChosenTagline;

/// Chooses and shows a tagline, then writes it to the output file. Returns,
/// or ends the run through FailWith.
void OutputTagline();

/// Line `lineNumber` (from 1) of the file, cut to 160 bytes as TaglineOfLine
/// says (tagline_cut.h); empty when the data ends before it. Lines before it
/// are skipped, not kept. Any file failure ends the run with the runtime
/// error line.
std::string ReadTaglineAt(std::uint32_t lineNumber, std::string_view fileName);
