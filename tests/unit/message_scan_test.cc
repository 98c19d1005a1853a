// The message scanner's rule for the line that carries a tagline, and the
// cut of a long tagline at a whole character.
#include "collect/message_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "files/utf8_cut.h"

namespace {

TEST(MessageScan, TheLinesThatCarryATagline) {
  const std::string longWord(200, 'w');
  struct Case {
    std::string Line;
    std::string Tagline;  // empty: the line carries none
  } cases[] = {
      {"... Carpe diem.", "Carpe diem."},
      {"... Carpe diem.  \t ", "Carpe diem."},
      {"... tab\tinside", "tab\tinside"},
      {"...  two blanks", " two blanks"},
      // Quote prefixes: ">" marks with or without blanks, initials of up
      // to three letters.
      {"> ... Quoted", "Quoted"},
      {">> ... Twice", "Twice"},
      {"> > ... Spaced", "Spaced"},
      {">... Tight", "Tight"},
      {" AB> ... Initials", "Initials"},
      {"ABC> ... Three", "Three"},
      {"ab> ... lower", "lower"},
      {" CD> AB> ... Nested", "Nested"},
      {"> AB>> ... Mixed", "Mixed"},
      // Not a tagline line.
      {"...no blank", ""},
      {"...", ""},
      {"... ", ""},
      {"...  \t", ""},
      {".. two dots", ""},
      {"   ... indented", ""},
      {"ABCD> ... four letters", ""},
      {"A1> ... digit", ""},
      {"Hi there> ... words", ""},
      {"text ... later", ""},
      {"> ...no blank", ""},
      {"", ""},
      // Either program's credit line, also with blanks after it.
      {"... -=- Quipsmith v0.49", ""},
      {"> ... -=- Quipsmith/2  v0.49 ", ""},
      {"... -=- Quipsmith v0.49 and more", "-=- Quipsmith v0.49 and more"},
      // Kept to 160 bytes; a blank at the cut does not stay.
      {"... " + longWord, std::string(160, 'w')},
      {"... " + std::string(159, 'x') + "  y", std::string(159, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TaglineOfMessageLine(c.Line), c.Tagline) << testing::PrintToString(c.Line);
  }
}

TEST(MessageScan, CutAtAWholeCharacterOnlyInUtf8) {
  const std::string e = "\xC3\xA9";             // é, two bytes
  const std::string euro = "\xE2\x82\xAC";      // €, three bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // 𝄞, four bytes
  struct Case {
    std::string Text;
    std::size_t Limit;
    std::string Kept;
  } cases[] = {
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {"a" + e, 2, "a"},
      {"a" + e, 3, "a" + e},
      {"ab" + euro, 3, "ab"},
      {"ab" + euro, 4, "ab"},
      {"ab" + euro + "c", 5, "ab" + euro},
      {"a" + clef + "b", 4, "a"},
      {"a" + clef + "b", 5, "a" + clef},
      // Not UTF-8 as a whole (code page 437 bytes): cut at the byte.
      {"a\xC3\xA9\x82", 2, "a\xC3"},
      {"\x82\x82\x82", 2, "\x82\x82"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutAtWholeCharacter(c.Text, c.Limit), c.Kept)
        << testing::PrintToString(c.Text) << " at " << c.Limit;
  }
}

}  // namespace
