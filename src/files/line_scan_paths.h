// The scan paths, each compiled with its own instruction set; line_scan.cc
// chooses among them.
#pragma once

#include "files/line_scan.h"

// Gives each path the same three operations with matching signatures, so that one path can stand
// in for another without a change to the arguments.
std::size_t FindLineBytePortable(const unsigned char* p, std::size_t n);
// A CR LF is one line end: for "a", CR, LF, "b" and a `want` of 1, Offset is 3, past both.
LineEndScan ScanLineEndsPortable(const unsigned char* p, std::size_t n, std::uint64_t want);
// Without a filter, a `room` below 320 (256 offsets plus one 64-byte block) lists nothing and
// leaves Consumed 0; with one, 64 is enough.
LineList ListLinesPortable(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                           const LineFilter* filter);

std::size_t FindLineByteSse2(const unsigned char* p, std::size_t n);
LineEndScan ScanLineEndsSse2(const unsigned char* p, std::size_t n, std::uint64_t want);
LineList ListLinesSse2(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                       const LineFilter* filter);

std::size_t FindLineByteAvx2(const unsigned char* p, std::size_t n);
LineEndScan ScanLineEndsAvx2(const unsigned char* p, std::size_t n, std::uint64_t want);
LineList ListLinesAvx2(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                       const LineFilter* filter);
