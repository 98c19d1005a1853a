// The one rule for a text's character set, and the conversions between code
// page 437 and UTF-8.
#include "files/text_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "build/code_page_437.h"

namespace {

const char* Name(Charset charset) {
  switch (charset) {
    case Charset::Utf8: return "UTF-8";
    case Charset::Cp437: return "code page 437";
    default: return "not known";
  }
}

TEST(TextCharset, OneRuleForEveryText) {
  struct Case {
    const char* What;
    std::string Text;
    Charset Expected;
  } cases[] = {
      {"nothing", "", Charset::Unknown},
      {"ASCII, controls included", "Hello\r\n\t\x1b[0m\x7f", Charset::Unknown},
      {"a two-byte character", "caf\xC3\xA9", Charset::Utf8},
      {"four bytes, past the ASCII words", std::string(20, 'a') + "\xF0\x9D\x84\x9E",
       Charset::Utf8},
      {"a byte-order mark", "\xEF\xBB\xBFtext", Charset::Utf8},
      {"a code page 437 letter", "caf\x82", Charset::Cp437},
      {"UTF-8, then one byte that breaks it", "caf\xC3\xA9 " + std::string(30, 'x') + "\xFF",
       Charset::Cp437},
      {"a character cut at the end", "caf\xC3", Charset::Cp437},
      {"an overlong form", "\xC0\xAF", Charset::Cp437},
      {"a surrogate", "\xED\xA0\x80", Charset::Cp437},
      {"box drawing", "\xC9\xCD\xBB", Charset::Cp437},
  };
  for (const Case& c : cases) EXPECT_EQ(Name(CharsetOf(c.Text)), Name(c.Expected)) << c.What;
}

TEST(TextCharset, PiecesAddUp) {
  CharsetJudge judge;
  JudgeBytes(judge, "plain");
  EXPECT_EQ(JudgedCharset(judge), Charset::Unknown);
  JudgeBytes(judge, "caf\xC3\xA9");
  EXPECT_EQ(JudgedCharset(judge), Charset::Utf8);
  // A character cut by a limit on what was read is no fault of the text.
  JudgeBytes(judge, "more \xE2\x82", /*cutAtEnd=*/true);
  EXPECT_EQ(JudgedCharset(judge), Charset::Utf8);
  JudgeBytes(judge, "\x82");
  EXPECT_EQ(JudgedCharset(judge), Charset::Cp437);
  JudgeBytes(judge, "caf\xC3\xA9");
  EXPECT_EQ(JudgedCharset(judge), Charset::Cp437);
}

TEST(TextCharset, TheEndOfALongerTextMayBeginInsideACharacter) {
  // Up to three bytes that continue a character begun before are passed over.
  EXPECT_EQ(CharsetOfEnd("\xA9 caf\xC3\xA9"), Charset::Utf8);
  EXPECT_EQ(CharsetOfEnd("\x82\xAC text \xE2\x82\xAC"), Charset::Utf8);
  EXPECT_EQ(CharsetOfEnd("\x80\x80\x80\x80 text \xC3\xA9"), Charset::Cp437);
  EXPECT_EQ(CharsetOfEnd("\x82\xAC"), Charset::Unknown);
  EXPECT_EQ(CharsetOf("\xA9 caf\xC3\xA9"), Charset::Cp437);
}

TEST(TextCharset, ConversionsBetweenCodePage437AndUtf8) {
  struct Case {
    std::string Text;
    Charset From;
    Charset To;
    std::string Expected;
  } cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xE2\x95\x94\xC2\xA0",
       Charset::Utf8, Charset::Cp437,
       "Gr\x81\xE1"
       "e ? \xC9\xFF"},
      // The pictures of the control bytes are no text: "?"; the controls
      // themselves stay.
      {"\xE2\x98\xBA \xE2\x99\xAA\t\x01", Charset::Utf8, Charset::Cp437, "? ?\t\x01"},
      {"\xF0\x9D\x84\x9E", Charset::Utf8, Charset::Cp437, "?"},
      {"Gr\x81\xE1"
       "e \xC9\xFF\t\x01\x7F",
       Charset::Cp437, Charset::Utf8,
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x95\x94\xC2\xA0\t\x01\x7F"},
      // Not known, or the same: as it is.
      {"caf\x82", Charset::Cp437, Charset::Cp437, "caf\x82"},
      {"caf\xC3\xA9", Charset::Utf8, Charset::Unknown, "caf\xC3\xA9"},
      {"caf\x82", Charset::Unknown, Charset::Utf8, "caf\x82"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InCharset(c.Text, c.From, c.To), c.Expected) << testing::PrintToString(c.Text);
}

TEST(TextCharset, EveryCodePage437ByteComesBack) {
  for (int b = 0; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    std::string utf8 = InCharset(byte, Charset::Cp437, Charset::Utf8);
    EXPECT_EQ(InCharset(utf8, Charset::Utf8, Charset::Cp437), byte) << b;
    EXPECT_EQ(CharsetOf(utf8), b >= 0x80 ? Charset::Utf8 : Charset::Unknown) << b;
  }
  // The console's pictures of the control bytes are the same table's.
  EXPECT_EQ(Cp437Glyph(0x0D), 0x266Au);
  EXPECT_EQ(Cp437ByteOf(0x266A), -1);
}

}  // namespace
