// Whether a message already holds a tagline: an editor hook that runs again
// on a message it has tagged must not tag it twice.
#pragma once

#include <string_view>

/// True when the text before the point where lines would be appended
/// (AppendTail: at most kLineEndWindow bytes of the message's end) shows a
/// tagline already. From the end backwards, the lines that mail readers and
/// boards add after a message are passed over: empty lines and lines of
/// blanks and tabs, tearlines ("---" alone, or "--- " and any text), origin
/// lines (" * Origin:" and any text), "SEEN-BY:" lines and kludge lines
/// (their first byte 0x01). The message holds a tagline when the line
/// reached then is a credit line of either program, or the line before it
/// is one (the tagline after a credit line put first).
bool HoldsATagline(std::string_view tail);
