// How a line of a tagline file is cut to a tagline: before a character that
// would not fit whole where the line is UTF-8, at the byte otherwise.
#include "output/tagline_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// `head`, then `unit` `times` times, then `tail`.
std::string Line(std::string_view head, std::string_view unit, std::size_t times,
                 std::string_view tail = {}) {
  std::string out(head);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  out += tail;
  return out;
}

TEST(TaglineCut, Utf8LinesKeepWholeCharactersOthersTheirFirst160Bytes) {
  const std::string_view e = "\xC3\xA9";
  struct Case {
    std::string Line;
    std::size_t Kept;  // bytes of the line the tagline keeps
  };
  const Case cases[] = {
      {std::string(200, 'a'), 160},
      {Line("x", e, 100), 159},
      {Line("", e, 100), 160},
      {Line("x", e, 60), 121},
      // One invalid byte after the limit makes the whole line code page 437.
      {Line("x", e, 100, "\x82"), 160},
      // The longest line that is judged, and one byte more: that one is
      // read only in part and cut at the byte.
      {Line("x", e, (kTaglineReadCapacity - 3) / 2, "y"), 159},
      {Line("xy", e, (kTaglineReadCapacity - 3) / 2, "z"), 160},
  };
  ASSERT_EQ(cases[5].Line.size(), kTaglineReadCapacity - 1);
  ASSERT_EQ(cases[6].Line.size(), kTaglineReadCapacity);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line.size());
    EXPECT_EQ(TaglineOfLine(c.Line), c.Line.substr(0, c.Kept));
  }
  // A prefixed tagline is judged as the whole text it is.
  EXPECT_EQ(CutToTagline(Line("... ", e, 80)), Line("... ", e, 78));
  EXPECT_EQ(CutToTagline(Line("... x", e, 79)), Line("... x", e, 77));
}

}  // namespace
