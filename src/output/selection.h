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

/// Draws lines of the entry's tagline file until one is not empty and keeps
/// it in ChosenTagline; ends the run through FailWith when 100 draws gave
/// empty lines. A draw of a line past the end that an earlier draw of the
/// run found is empty at once, as reading the file again would make it.
void DrawLineOf(const ConfigEntry& entry);

/// Line `lineNumber` (from 1) of the file, cut to 160 bytes as TaglineOfLine
/// says (tagline_cut.h); empty when the data ends before it, and then
/// `*linesInFile` is the number of lines the file has. Lines before it are
/// skipped, not kept. Any file failure ends the run with the runtime error
/// line.
std::string ReadTaglineAt(std::uint32_t lineNumber, std::string_view fileName,
                          std::uint64_t* linesInFile);
