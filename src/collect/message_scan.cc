#include "collect/message_scan.h"

#include "build/credit_lines.h"
#include "files/file_result.h"
#include "files/line_views.h"
#include "files/text_file.h"
#include "files/utf8_cut.h"
#include "output/tagline_cut.h"

namespace {

constexpr std::string_view kTaglineMark = "... ";

// At most this many letters stand before a quote's ">" (" AB> ", " ABC> ").
constexpr std::size_t kMaxInitials = 3;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t SkipBlanks(std::string_view line, std::size_t i) {
  while (i < line.size() && line[i] == ' ') ++i;
  return i;
}

// Where the text behind the quote prefix begins: 0 when the line has no
// quote mark. Blanks before the first mark count only as part of a prefix,
// so an indented "... " line is no tagline line.
std::size_t QuotePrefixEnd(std::string_view line) {
  std::size_t end = 0;
  std::size_t i = SkipBlanks(line, 0);
  for (;;) {
    std::size_t mark = i;
    while (mark < line.size() && mark - i < kMaxInitials && IsLetter(line[mark])) ++mark;
    if (mark == line.size() || line[mark] != '>') return end;
    end = SkipBlanks(line, mark + 1);
    i = end;
  }
}

}  // namespace

std::string_view TaglineOfMessageLine(std::string_view line) {
  std::string_view rest = line.substr(QuotePrefixEnd(line));
  if (!rest.starts_with(kTaglineMark)) return {};
  std::string_view text = WithoutTrailingBlanks(rest.substr(kTaglineMark.size()));
  // The cut may leave a blank at the end, which the tagline file would keep.
  text = WithoutTrailingBlanks(CutAtWholeCharacter(text, kTaglineCapacity));
  if (IsCreditLine(text)) return {};
  return text;
}

void ScanMessage(std::string_view name, Candidates& candidates) {
  // Made at their first use: their buffers are large, and a run that does
  // not collect never touches them.
  static TextFile file;
  static LineBatch batch;
  OpenTextRead(file, name);
  CheckFileResult();
  // A mail folder may be large too: its lines are looked at in the buffer.
  for (ReadLineBatch(file, batch); batch.Count > 0; ReadLineBatch(file, batch)) {
    for (std::size_t i = 0; i < batch.Count; ++i) {
      std::string_view tagline = TaglineOfMessageLine(BatchLine(batch, i));
      if (!tagline.empty()) AddCandidate(candidates, tagline);
    }
  }
  CheckFileResult();
  CloseText(file);
  CheckFileResult();
}
