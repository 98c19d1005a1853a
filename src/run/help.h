#pragma once

#include <cstdint>

/// Clears the screen, writes the help head and screen 0 (general help), 1
/// (compilation help) or 2 (text configuration structure), and ends the run
/// with status 0.
[[noreturn]] void ShowHelp(std::uint8_t screen);
