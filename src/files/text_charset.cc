/*
 * Judges whether bytes are UTF-8 or code page 437, and rewrites text from one to the other. The
 * pieces of a text pass in order through one CharsetJudge, which JudgeBytes updates and
 * JudgedCharset turns into a verdict. Conversion judges nothing itself: it relies on the character
 * sets its caller names.
 */
#include "files/text_charset.h"

#include <cstring>

#include "build/code_page_437.h"
#include "build/utf8_codec.h"

namespace {

constexpr unsigned char kFirstNonAscii = 0x80;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The first byte at or after `i` that is not ASCII, or `n`: whole words at
// a time, as nearly all of a text is ASCII.
std::size_t SkipAscii(const unsigned char* p, std::size_t n, std::size_t i) {
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    // The word shows only that one of its eight bytes is not ASCII; the byte loop below finds
    // which, and also covers a tail shorter than eight.
    if ((word & kHighBits) != 0) break;
  }
  while (i < n && p[i] < kFirstNonAscii) ++i;
  return i;
}

std::string Utf8ToCp437(std::string_view text) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (p[i] < kFirstNonAscii) {
      out += static_cast<char>(p[i++]);
      continue;
    }
    Utf8Step step = DecodeUtf8(p + i, text.size() - i);
    int byte = step.Length == 0 ? -1 : Cp437ByteOf(step.CodePoint);
    out += byte < 0 ? '?' : static_cast<char>(byte);
    // An undecodable byte gives one `?` and is passed alone, so the loop advances and decoding
    // resumes at the next byte.
    i += step.Length == 0 ? 1 : static_cast<std::size_t>(step.Length);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < kFirstNonAscii)
      out += c;
    else
      AppendCodePoint(out, Cp437Glyph(b));
  }
  return out;
}

}  // namespace

void JudgeBytes(CharsetJudge& judge, std::string_view piece, bool cutAtEnd) {
  if (judge.Broken) return;
  auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  std::size_t n = piece.size();
  for (std::size_t i = SkipAscii(p, n, 0); i < n; i = SkipAscii(p, n, i)) {
    Utf8Step step = DecodeUtf8(p + i, n - i);
    if (step.Length == 0) {
      // With `cutAtEnd`, a piece ending in E2 82 leaves the judge as it was: the unfinished
      // character counts neither as multi-byte nor as broken.
      judge.Broken = !(step.CutAtEnd && cutAtEnd);
      return;
    }
    judge.MultiByte = true;
    i += static_cast<std::size_t>(step.Length);
  }
}

Charset JudgedCharset(const CharsetJudge& judge) {
  // Tested first, since whole characters before the break may have set MultiByte.
  if (judge.Broken) return Charset::Cp437;
  return judge.MultiByte ? Charset::Utf8 : Charset::Unknown;
}

Charset CharsetOf(std::string_view text) {
  CharsetJudge judge;
  JudgeBytes(judge, text);
  return JudgedCharset(judge);
}

Charset CharsetOfEnd(std::string_view lastBytes) {
  // A UTF-8 character has at most three bytes after its first.
  for (int i = 0;
       i < 3 && !lastBytes.empty() && IsUtf8Continuation(static_cast<unsigned char>(lastBytes[0]));
       ++i)
    lastBytes.remove_prefix(1);
  // 82 AC 41 is judged as 41 alone, so Unknown; a fourth continuation byte would stay and give
  // Cp437.
  return CharsetOf(lastBytes);
}

bool Converts(Charset from, Charset to) {
  return from != to && from != Charset::Unknown && to != Charset::Unknown;
}

std::string InCharset(std::string_view text, Charset from, Charset to) {
  // Past this line both sets are known and differ, so `from` alone picks the direction.
  if (!Converts(from, to)) return std::string(text);
  return from == Charset::Utf8 ? Utf8ToCp437(text) : Cp437ToUtf8(text);
}
