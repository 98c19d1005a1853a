// The offset of local time from UTC, read from a compiled time zone file
// (TZif, RFC 8536) the way the C library's localtime reads it.
//
// The C library's first local-time conversion of a run reads the zone file
// through stdio and parses its rule string and much more that a time of day
// does not need; it is a good part of a short run. This reader covers the
// common files and leaves the rest to the C library: where it answers, its
// answer is the C library's.
#pragma once

#include <cstdint>
#include <string_view>

/// The offset (seconds east of UTC) of local time at `now` (seconds since
/// the epoch) under the zone file `bytes`; false where the answer is left to
/// the C library: a file that is damaged, of format version 1 or with leap
/// seconds, and a time past the last transition whose rule has summer time.
bool ZoneOffsetAt(std::string_view bytes, std::int64_t now, std::int32_t* offset);
