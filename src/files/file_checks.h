// Checks of what a name names beyond its existence, made before a file is
// written over or drawn from.
#pragma once

#include <string_view>

/// True when the name is an ordinary file (links followed) of size 0.
bool FileHoldsNoByte(std::string_view name);

/// True when the file holds `byte` anywhere. A file that cannot be opened or
/// read gives false: whoever reads it next reports why.
bool FileHoldsByte(std::string_view name, unsigned char byte);

/// True when writing to the output name would write into the file that
/// `name` names: the same device and inode, links followed. The empty output
/// name is standard output.
bool OutputIsFile(std::string_view output, std::string_view name);

/// True when reading the input name would read the file that `name` names:
/// the same device and inode, links followed. The empty input name is
/// standard input.
bool InputIsFile(std::string_view input, std::string_view name);

/// True when writing to the output name would show the bytes on a terminal:
/// the empty name when standard output is one, or a terminal device.
bool OutputIsTerminal(std::string_view output);
