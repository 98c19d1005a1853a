// The steps that every append of whole lines to a user's file takes, around
// OpenTextAppend: creating the file when it is allowed to be missing, and
// ending the append so that the lines arrive whole or not at all.
#pragma once

#include <string_view>

#include "files/text_file.h"

/// Creates the file, empty, when nothing at all exists under its name, and
/// closes it at once. Nothing is tested: a failure stays pending, and the
/// OpenTextAppend that follows fails as well and is the one reported.
void CreateMissingText(TextFile& file, std::string_view name);

/// The text, then a line end.
void WriteLine(TextFile& file, std::string_view text);

/// Closes a file that lines were appended to and returns the first failure
/// of the writes or the close, 0 when every line arrived. A file whose lines
/// did not all arrive has been put back as it was before it was opened, so
/// no fragment of a line stays in it.
int FinishAppend(TextFile& file);
