// What the reading and the writing halves of the text files share
// (text_file.cc, text_write.cc). Not for use outside them.
#pragma once

#include "files/text_file.h"

/// Closes a file left open and puts every field back to a closed file's.
void ResetTextFile(TextFile& file);

/// Ends a failed open: the descriptor closed, the failure in FileResult.
void FailTextOpen(TextFile& file, int rc);

/// Standard input or output as the file; it is never closed.
void UseStandardStream(TextFile& file, int fd, TextState state);

/// The writing half of CloseText: writes out the buffer, cuts an appended
/// file to its new end, and puts it back when anything failed.
void CloseWrittenText(TextFile& file);
