#include "output/tagged_message.h"

#include "build/credit_lines.h"
#include "files/text_file.h"

namespace {

// Takes the line end at the end of `text` away, if it has one: CR LF, a
// lone LF or a lone CR.
void DropLineEnd(std::string_view& text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
}

// The last line of `text`, which ends without a line end; `text` keeps
// what comes before it, without the line end between them.
std::string_view TakeLastLine(std::string_view& text) {
  std::size_t end = text.find_last_of("\r\n");
  std::size_t start = end == std::string_view::npos ? 0 : end + 1;
  std::string_view line = text.substr(start);
  text = text.substr(0, start);
  DropLineEnd(text);
  return line;
}

// A line that readers and boards put after a message's text.
bool IsTrailerLine(std::string_view line) {
  std::string_view bare = WithoutTrailingBlanks(line);
  return bare.empty() || bare == "---" || line.starts_with("--- ") ||
         line.starts_with(" * Origin:") || line.starts_with("SEEN-BY:") || line.starts_with('\x01');
}

}  // namespace

bool HoldsATagline(std::string_view tail) {
  // A tail as long as the window may begin inside a line: that piece of a
  // line is no line to judge.
  if (tail.size() >= kLineEndWindow) {
    std::size_t first = tail.find_first_of("\r\n");
    if (first == std::string_view::npos) return false;
    bool crLf = tail[first] == '\r' && first + 1 < tail.size() && tail[first + 1] == '\n';
    tail.remove_prefix(first + (crLf ? 2 : 1));
  }
  DropLineEnd(tail);
  std::string_view line = TakeLastLine(tail);
  while (IsTrailerLine(line)) {
    if (tail.empty()) return false;
    line = TakeLastLine(tail);
  }
  if (IsCreditLine(line)) return true;
  return !tail.empty() && IsCreditLine(TakeLastLine(tail));
}
