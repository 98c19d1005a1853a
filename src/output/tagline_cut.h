// How a line of a tagline file is cut to the tagline's 160 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The bytes a tagline holds: the one drawn, and those --collect finds.
inline constexpr std::size_t kTaglineCapacity = 160;

/// The capacity to read a tagline file's line with, so that the whole line
/// can be judged: one byte more than the longest line that is judged.
inline constexpr std::size_t kTaglineReadCapacity = 4096 + 1;

/// The tagline kept of a line read with kTaglineReadCapacity: its first 160
/// bytes (kTaglineCapacity). When the whole line is valid UTF-8 the cut
/// falls before the first character that would not fit whole; any other
/// line (code page 437) is cut at the byte.
std::string TaglineOfLine(std::string_view line);

/// The same for a text that is whole in itself, such as a tagline with
/// "... " put in front of it.
std::string CutToTagline(std::string_view text);
