// The character set of a text, judged from its bytes, and a text written
// in another.
//
// One rule for every text judged, a message's end, a tagline and a whole
// tagline file: UTF-8 when its bytes hold at least one multi-byte UTF-8
// character and no byte that breaks UTF-8; code page 437 when any byte
// breaks UTF-8; not known otherwise (ASCII alone, or nothing at all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class Charset : std::uint8_t { Unknown, Utf8, Cp437 };

/// What the bytes judged so far of a text read in pieces have shown.
struct CharsetJudge {
  bool MultiByte = false;  // a whole multi-byte UTF-8 character
  bool Broken = false;     // a byte that breaks UTF-8: the judgement is final
};

/// Judges a piece of the text, one that ends between two characters: a
/// character begun at its end breaks UTF-8, unless `cutAtEnd` says the piece
/// was cut there at a byte limit. Fast over ASCII.
void JudgeBytes(CharsetJudge& judge, std::string_view piece, bool cutAtEnd = false);

/// The character set of the text, once every piece has been judged.
Charset JudgedCharset(const CharsetJudge& judge);

/// The character set of a text that is whole.
Charset CharsetOf(std::string_view text);

/// The character set of the last bytes of a longer text: those up to three
/// bytes at the start that continue a character begun before them are not
/// judged.
Charset CharsetOfEnd(std::string_view lastBytes);

/// True when InCharset changes a text of `from` written in `to`: from
/// UTF-8 to code page 437 or back.
bool Converts(Charset from, Charset to);

/// The text written in `to`: UTF-8 becomes code page 437, each character
/// its byte or `?` where code page 437 has none; code page 437 becomes
/// UTF-8, each byte of 0x80 and above its character (the bytes below stay:
/// they are ASCII, controls included). When either is not known, or both
/// are the same, the text stays as it is.
std::string InCharset(std::string_view text, Charset from, Charset to);
