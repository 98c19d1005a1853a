// How single-byte text is shown on a terminal: UTF-8 where it is UTF-8,
// code page 437 otherwise, and never a control sequence.
#include "build/terminal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Gives the shown form of one piece alone: AppendShownText adds to what the string already holds,
// so it starts from an empty one.
std::string Shown(std::string_view piece) {
  std::string out;
  AppendShownText(out, piece);
  return out;
}

// Two digits and a blank for each byte, so 0xC3 becomes "C3 ". Failure messages then name control
// bytes instead of sending them to the terminal. The loop takes unsigned char because a negative
// char would index before the start of kDigits.
std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    out += ' ';
  }
  return out;
}

// Decodes strict UTF-8; false at the first fault. Every code point must be
// safe on a terminal: no C0 control but TAB, no DEL, no C1 control.
bool IsSafeUtf8(std::string_view text, std::vector<std::uint32_t>* points = nullptr) {
  // Read as unsigned, since bytes from 0x80 up would be negative as signed char and pass for ASCII
  // in the first comparison.
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size(), i = 0;
  while (i < n) {
    std::uint32_t cp;
    int more;
    if (p[i] < 0x80) {
      cp = p[i];
      // Lead bytes 0xC0 and 0xC1 match no branch and are refused below, as they could only begin
      // overlong forms. That is why a two-byte character needs no check of its least value later.
      more = 0;
    } else if (p[i] >= 0xC2 && p[i] <= 0xDF) {
      cp = p[i] & 0x1F;
      more = 1;
    } else if (p[i] >= 0xE0 && p[i] <= 0xEF) {
      cp = p[i] & 0x0F;
      more = 2;
    } else if (p[i] >= 0xF0 && p[i] <= 0xF4) {
      cp = p[i] & 0x07;
      more = 3;
    } else {
      return false;
    }
    // The last continuation byte is at i + more and must lie inside the text. For "\xE2\x94", more
    // is 2 and n is 2, so the text ends too early and is refused before any read past it.
    if (more > 0 && i + static_cast<std::size_t>(more) >= n) return false;
    for (int k = 1; k <= more; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3, and 3 << 6 | 0x29 gives
      // 0xE9.
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // The lead byte alone does not settle the range: 0xE0 and 0xF0 can still begin overlong forms,
    // and 0xF4 can reach past 0x10FFFF.
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    if ((cp < 0x20 && cp != '\t') || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) return false;
    // Marks, embeddings, overrides and isolates are well formed, but they would change the order
    // in which the line is displayed, so they count as faults too.
    if (cp == 0x061C || cp == 0x200E || cp == 0x200F) return false;
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return false;
    // Points found before a fault stay in the vector, so a caller may rely on it only after a true
    // result.
    if (points != nullptr) points->push_back(cp);
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// One form is chosen for the whole piece. UTF-8 needs at least one complete multi-byte character,
// no C1 control and no fault, except that a last character may be cut short, which then shows as a
// single U+FFFD. Otherwise every byte goes through code page 437, including bytes that would have
// been good UTF-8 by themselves.
TEST(TerminalText, EachPieceIsShownAsUtf8OrAsCodePage437) {
  struct Case {
    const char* What;
    std::string Piece;
    std::string Expected;
    bool Utf8;
  } cases[] = {
      {"ASCII", "plain text 123", "plain text 123", false},
      {"UTF-8, two bytes", "caf\xC3\xA9", "caf\xC3\xA9", true},
      {"UTF-8, three bytes", "a \xE2\x94\x80 b", "a \xE2\x94\x80 b", true},
      {"UTF-8, four bytes", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", true},
      {"UTF-8 with a C1 control", "\xC3\xA9\xC2\x85",
       "\xE2\x94\x9C\xE2\x8C\x90\xE2\x94\xAC\xC3\xA0", false},  // ├⌐┬à
      {"invalid: 0x82", "caf\x82", "caf\xC3\xA9", false},
      {"invalid: 0xC4", " \xC4\xC4>", " \xE2\x94\x80\xE2\x94\x80>", false},
      {"overlong form", "\xC0\x80", "\xE2\x94\x94\xC3\x87", false},      // └Ç
      {"surrogate", "\xED\xA0\x80", "\xCF\x86\xC3\xA1\xC3\x87", false},  // φáÇ
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xE2\x8C\xA0\xC3\x89\xC3\x87\xC3\x87", false},
      {"cut inside the last character", "\xC3\xA9\xE2\x94", "\xC3\xA9\xEF\xBF\xBD", true},
      {"cut after its lead byte", "\xC3\xA9\xC3", "\xC3\xA9\xEF\xBF\xBD", true},
      {"cut, rest without a multi-byte character", "abc\xE2\x94", "abc\xCE\x93\xC3\xB6", false},
      {"cut inside a four-byte character", "\xC3\xA9\xF0\x9F\x98", "\xC3\xA9\xEF\xBF\xBD", true},
      {"cut, rest holds a C1 control", "\xC2\x85\xE2", "\xE2\x94\xAC\xC3\xA0\xCE\x93", false},
      {"cut, rest invalid", "\x82\xC3\xA9\xE2", "\xC3\xA9\xE2\x94\x9C\xE2\x8C\x90\xCE\x93", false},
      {"a byte that begins nothing at the end", "\xC3\xA9\xFF", "\xE2\x94\x9C\xE2\x8C\x90\xC2\xA0",
       false},
      {"a bad continuation before the end", "\xC3\xA9\xE2\x41",
       "\xE2\x94\x9C\xE2\x8C\x90\xCE\x93\x41", false},
      {"empty", "", "", false},
      // Embeddings, overrides and isolates would reorder the line.
      {"right-to-left override",
       "a\xE2\x80\xAE"
       "evil",
       "a\xEF\xBF\xBD"
       "evil",
       true},
      {"each of U+202A..U+202E", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true},
      {"isolates U+2066..U+2069", "\xE2\x81\xA6x\xE2\x81\xA9", "\xEF\xBF\xBDx\xEF\xBF\xBD", true},
      {"their neighbours stay", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", true},
      // So would the marks: left-to-right, right-to-left, Arabic letter.
      {"marks U+200E, U+200F, U+061C",
       "a\xE2\x80\x8E"
       "b\xE2\x80\x8F"
       "c\xD8\x9C"
       "d",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c\xEF\xBF\xBD"
       "d",
       true},
      {"the marks' neighbours stay", "\xE2\x80\x8D\xE2\x80\x90\xD8\x9B\xD8\x9D",
       "\xE2\x80\x8D\xE2\x80\x90\xD8\x9B\xD8\x9D", true},
      {"a mark cut at the end", "\xC3\xA9\xE2\x80", "\xC3\xA9\xEF\xBF\xBD", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Shown(c.Piece)), Hex(c.Expected)) << c.What;
    // ASCII looks the same in both forms, so for such a piece only this check tells which one was
    // chosen.
    EXPECT_EQ(PieceIsUtf8(c.Piece), c.Utf8) << c.What;
  }
}

TEST(TerminalText, ControlBytesBecomeGlyphsInBothForms) {
  struct Case {
    char Byte;
    std::string Glyph;
  } cases[] = {
      {'\x1B', "\xE2\x86\x90"},  // ←
      {'\x07', "\xE2\x80\xA2"},  // •
      {'\x7F', "\xE2\x8C\x82"},  // ⌂
      {'\x0D', "\xE2\x99\xAA"},  // ♪
      {'\x0A', "\xE2\x97\x99"},  // ◙
      {'\x00', " "},
      {'\x08', "\xE2\x97\x98"},  // ◘
      {'\t', "\t"},
  };
  for (const Case& c : cases) {
    // After an escape byte, "[31m" would be a colour sequence. With the byte turned into a glyph,
    // the rest must come out as plain characters. Adding c.Byte as a char keeps the zero byte,
    // which a C string would end at.
    std::string cp437Piece = std::string("x") + c.Byte + "[31m";
    EXPECT_EQ(Hex(Shown(cp437Piece)), Hex("x" + c.Glyph + "[31m")) << Hex(cp437Piece);
    // The é in front makes this piece UTF-8, and a control byte, being valid ASCII, does not
    // change that. The glyph must therefore be put in on the UTF-8 path as well.
    std::string utf8Piece = std::string("\xC3\xA9") + c.Byte + "[31m";
    EXPECT_TRUE(PieceIsUtf8(utf8Piece)) << Hex(utf8Piece);
    EXPECT_EQ(Hex(Shown(utf8Piece)), Hex("\xC3\xA9" + c.Glyph + "[31m")) << Hex(utf8Piece);
  }
}

// Both functions add at the end and keep what is there, so a caller can build a line from several
// pieces.
TEST(TerminalText, ShownTextIsAppended) {
  std::string out = "before:";
  AppendShownText(out, "\x82");
  AppendCp437Text(out, "\xC4");
  EXPECT_EQ(out, "before:\xC3\xA9\xE2\x94\x80");
}

TEST(TerminalText, EveryCodePage437ByteIsOneSafeCharacter) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string out;
  AppendCp437Text(out, all);
  std::vector<std::uint32_t> points;
  ASSERT_TRUE(IsSafeUtf8(out, &points)) << Hex(out);
  // One code point for each byte makes the byte value the index into points. The check is an
  // ASSERT since the subscripts below would run past the end of a shorter vector.
  ASSERT_EQ(points.size(), 256u);
  EXPECT_EQ(points[0x82], 0xE9u);    // é
  EXPECT_EQ(points[0xC4], 0x2500u);  // ─
  EXPECT_EQ(points[0x1B], 0x2190u);  // ←
  EXPECT_EQ(points[0x00], 0x20u);
  EXPECT_EQ(points['\t'], 0x09u);
  // The loop stops before 0x7F because DEL is shown as a glyph and not as itself.
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(points[b], static_cast<std::uint32_t>(b));
}

TEST(TerminalText, NoPieceYieldsAControlOrInvalidUtf8) {
  // Every piece of one and two bytes, and of two bytes after a UTF-8
  // character, so both forms and the cut tail are exercised.
  for (int a = 0; a < 256; ++a) {
    std::string one(1, static_cast<char>(a));
    // The pieces come to 256 + 2 × 65536, so ASSERT ends the test at the first bad one instead of
    // reporting thousands.
    ASSERT_TRUE(IsSafeUtf8(Shown(one))) << Hex(one);
    for (int b = 0; b < 256; ++b) {
      std::string two = one + static_cast<char>(b);
      ASSERT_TRUE(IsSafeUtf8(Shown(two))) << Hex(two);
      // The valid character in front lets the two bytes be judged as the tail of a UTF-8 piece.
      // With 0xE2 0x94 they are a cut character, with 0xC2 0x85 a C1 control that sends the whole
      // piece to code page 437.
      std::string after = "\xE2\x94\x80" + two;
      ASSERT_TRUE(IsSafeUtf8(Shown(after))) << Hex(after);
    }
  }
}

TEST(TerminalText, ValidUtf8IsAskedOfTheBytesAlone) {
  // C1 controls and ASCII alone are valid UTF-8, though the console shows
  // them as code page 437; a character cut at the end is not.
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E", true},
      {"\xC2\x9B", true},
      {"\xC3", false},
      {"ab\xE2\x82", false},
      {"\x82", false},
      {"\xC0\x80", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << Hex(text);
}

// The checks over all bytes are worth no more than IsSafeUtf8 itself: if it accepted everything,
// they would pass whatever was shown.
TEST(TerminalText, TheCheckerRejectsWhatItMust) {
  EXPECT_TRUE(IsSafeUtf8("ok \xC3\xA9\t"));
  EXPECT_FALSE(IsSafeUtf8("\x1B[0m"));
  // Well formed as UTF-8, it decodes to 0x9B, so it is the test for C1 controls that refuses it
  // and not the decoding.
  EXPECT_FALSE(IsSafeUtf8("\xC2\x9B"));  // C1 CSI
  EXPECT_FALSE(IsSafeUtf8("\x82"));
  EXPECT_FALSE(IsSafeUtf8("\xE2\x94"));
  EXPECT_FALSE(IsSafeUtf8("\x7F"));
}

}  // namespace
