#pragma once

#include <string_view>

/// Recounts the lines of every tagline file of the compiled configuration
/// `path`, shows the entries whose quantity changed, writes the
/// configuration back and ends the run. The file is replaced only after
/// every tagline file has been counted.
[[noreturn]] void UpdateQuantities(std::string_view path);
