#pragma once

#include <cstdint>

/// --help: the general help followed by the lines of the long options.
inline constexpr std::uint8_t kGeneralHelpWithLongOptions = 3;

/// Clears the screen, writes the help head and screen 0 (general help), 1
/// (compilation help), 2 (text configuration structure) or
/// kGeneralHelpWithLongOptions, and ends the run with status 0. A quiet run
/// shows it too: the user asked for it.
[[noreturn]] void ShowHelp(std::uint8_t screen);

/// --version: the banner line, and the run ends with status 0. It was
/// written at start-up unless the run is quiet; then it is written now.
[[noreturn]] void ShowVersion();
