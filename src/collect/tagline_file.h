// The tagline file's side of collecting: which candidates it holds already,
// and the new ones appended to it, under one exclusive lock.
#pragma once

#include <string_view>

#include "collect/candidates.h"

/// Creates the tagline file when it does not exist, locks it, reads it line
/// by line, in constant memory, for its character set (text_charset.h; a
/// new or ASCII-only file is taken as UTF-8, the platform's, unless
/// --charset names another) and for the candidates it holds already, and
/// appends the others in that character set, in the order found, with the
/// file's own line ends and after a line end when its last line has none.
/// Returns what was added and found there. The file gets every new line
/// or, when anything fails, is put back as it was; the run then ends
/// through FailWith. A read failure ends it with the runtime error line,
/// nothing written.
Collected AppendNewTaglines(std::string_view path, Candidates& candidates);
