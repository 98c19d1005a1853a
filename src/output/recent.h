// The recent taglines of --fresh: a cache of the taglines the last runs with
// --fresh showed, so that a run does not draw them again.
//
// The file is $XDG_STATE_HOME/quipsmith/recent (~/.local/state/quipsmith/
// recent when the variable is unset, empty or not an absolute path): one
// line per tagline, oldest first, each the 64-bit hash of the tagline's
// bytes (FNV-1a) in 16 lowercase hexadecimal digits and an LF; at most as
// many lines as --fresh asks for. It is rewritten in place under its lock,
// so that runs that overlap lose none of each other's lines.
#pragma once

#include <cstdint>
#include <string_view>

/// How long the cache stays locked once it is read: for the read alone, or
/// through a draw that is short, to the tagline's RememberTagline, which then
/// need not read it again. A pick or a pass over whole files may take long,
/// and holding the lock so long would keep other runs waiting.
enum class CacheHold : std::uint8_t { ForTheRead, ThroughTheDraw };

/// With --fresh: reads the cache, of which the last --fresh lines are the
/// recent taglines. A missing cache holds none; one that cannot be read, or
/// that holds a line of anything but 16 hexadecimal digits, is taken as
/// empty with a warning, and is replaced when the run adds its tagline.
void LoadRecentTaglines(CacheHold hold);

/// True when the tagline is a recent one. Without recent taglines no
/// tagline is hashed, so a pass over whole files costs nothing more.
bool IsRecentTagline(std::string_view tagline);

/// With --fresh (nothing otherwise): adds the tagline to the cache, which
/// keeps the last --fresh lines. Its directory is made (mode 0700) when
/// missing. A cache that cannot be written is no reason to keep a tagline
/// from the message: a warning says so and the run goes on.
void RememberTagline(std::string_view tagline);
