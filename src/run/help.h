#pragma once

#include <cstdint>

/// --help: the general help followed by the lines of the long options.
inline constexpr std::uint8_t kGeneralHelpWithLongOptions = 3;

/// Clears the screen, writes the help head and screen 0 (general help), 1
/// (compilation help), 2 (text configuration structure) or
/// kGeneralHelpWithLongOptions, and ends the run with status 0.
[[noreturn]] void ShowHelp(std::uint8_t screen);
