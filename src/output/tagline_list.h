// --list: the taglines of the chosen sets, instead of a draw.
#pragma once

/// Writes every tagline of the chosen sets that passes --match and
/// --max-length to standard output, one line each, "<Name>:<line>:<tagline>",
/// in set order and file order, and ends the run with status 0, or 1 when
/// none passed. On a terminal the lines are shown as the console shows a
/// tagline; elsewhere they are their bytes, each ended with LF. A write
/// that fails ends the run with the runtime error line.
[[noreturn]] void ListTaglines();
