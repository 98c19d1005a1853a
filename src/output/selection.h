// Tagline selection: a random entry whose file exists, a random non-empty
// line of that file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The tagline of this run, shared with output writing.
extern std::string ChosenTagline;

/// Chooses and shows a tagline, then writes it to the output file. Returns,
/// or ends the run through FailWith.
void OutputTagline();

struct ConfigEntry;

/// Where a tagline was found: its set's slot and its line, from 1.
struct TaglinePlace {
  int Slot = 0;
  std::uint64_t Line = 0;
};

/// The draw of an entry and a line of it, with the debug line between
/// them: the tagline in ChosenTagline. Ends the run through FailWith when
/// no entry or no line can be had.
TaglinePlace DrawTagline();

/// Draws lines of the entry's tagline file until one is not empty and keeps
/// it in ChosenTagline; ends the run through FailWith when 100 draws gave
/// empty lines. A draw of a line past the end that an earlier draw of the
/// run found is empty at once, as reading the file again would make it. A
/// recent tagline (recent.h) is drawn again as an empty line is; when the
/// 100 draws gave no other, the last recent one drawn is kept. Returns the
/// line's number.
std::uint32_t DrawLineOf(const ConfigEntry& entry);

/// Line `lineNumber` (from 1) of the file, cut to 160 bytes as TaglineOfLine
/// says (tagline_cut.h); empty when the data ends before it, and then
/// `*linesInFile` is the number of lines the file has. Lines before it are
/// skipped, not kept. Any file failure ends the run with the runtime error
/// line.
std::string ReadTaglineAt(std::uint32_t lineNumber, std::string_view fileName,
                          std::uint64_t* linesInFile);
