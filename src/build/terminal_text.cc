#include "build/terminal_text.h"

#include <cstdint>

#include "build/code_page_437.h"
#include "build/utf8_codec.h"

namespace {

constexpr unsigned char kTab = 0x09;
constexpr unsigned char kDelete = 0x7F;

constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsControl(unsigned char b) { return (b < 0x20 && b != kTab) || b == kDelete; }

// The controls of bidirectional text: the marks (U+061C, U+200E, U+200F;
// D8 9C, E2 80 8E and E2 80 8F in UTF-8) and the embeddings, overrides and
// isolates (U+202A to U+202E, U+2066 to U+2069; E2 80 AA..AE and E2 81
// A6..A9). They reorder what stands around them on the line, so a line
// could show something other than its bytes. The length of the one `utf8`
// starts with, 0 for none.
std::size_t BidiControlLength(std::string_view utf8) {
  auto byte = [&](std::size_t i) {
    return i < utf8.size() ? static_cast<unsigned char>(utf8[i]) : 0;
  };
  if (byte(0) == 0xD8 && byte(1) == 0x9C) return 2;
  if (byte(0) != 0xE2) return 0;
  unsigned char second = byte(1), third = byte(2);
  bool mark = second == 0x80 && (third == 0x8E || third == 0x8F);
  bool embedding = second == 0x80 && third >= 0xAA && third <= 0xAE;
  bool isolate = second == 0x81 && third >= 0xA6 && third <= 0xA9;
  return mark || embedding || isolate ? 3 : 0;
}

void AppendCp437Byte(std::string& out, unsigned char b) {
  if (b == kTab || (b >= 0x20 && b < kDelete))
    out += static_cast<char>(b);
  else
    AppendCodePoint(out, Cp437Glyph(b));
}

// How a piece is shown: as code page 437, or as UTF-8 up to `Utf8End`, with
// one U+FFFD for a character cut at the very end.
struct PieceForm {
  bool Utf8 = false;
  std::size_t Utf8End = 0;
};

PieceForm DecidePiece(std::string_view piece) {
  auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  std::size_t n = piece.size();
  bool multiByte = false;
  std::size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    Utf8Step step = DecodeUtf8(p + i, n - i);
    if (step.Length == 0) {
      if (step.CutAtEnd && multiByte) return PieceForm{true, i};
      return PieceForm{};
    }
    if (step.CodePoint >= 0x80 && step.CodePoint <= 0x9F) return PieceForm{};
    multiByte = true;
    i += static_cast<std::size_t>(step.Length);
  }
  return multiByte ? PieceForm{true, n} : PieceForm{};
}

}  // namespace

bool PieceIsUtf8(std::string_view piece) { return DecidePiece(piece).Utf8; }

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  if (at >= text.size() || p[at] < 0x80) return 0;
  return static_cast<std::size_t>(DecodeUtf8(p + at, text.size() - at).Length);
}

bool IsValidUtf8(std::string_view text) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    Utf8Step step = DecodeUtf8(p + i, n - i);
    if (step.Length == 0) return false;
    i += static_cast<std::size_t>(step.Length);
  }
  return true;
}

void AppendCp437Text(std::string& out, std::string_view bytes) {
  out.reserve(out.size() + bytes.size());
  for (char c : bytes) AppendCp437Byte(out, static_cast<unsigned char>(c));
}

void AppendShownText(std::string& out, std::string_view piece) {
  PieceForm form = DecidePiece(piece);
  if (!form.Utf8) {
    AppendCp437Text(out, piece);
    return;
  }
  for (std::size_t i = 0; i < form.Utf8End; ++i) {
    auto b = static_cast<unsigned char>(piece[i]);
    if (std::size_t bidi = BidiControlLength(piece.substr(i, form.Utf8End - i))) {
      AppendCodePoint(out, kReplacement);
      i += bidi - 1;
    } else if (IsControl(b)) {
      AppendCodePoint(out, Cp437Glyph(b));
    } else {
      out += static_cast<char>(b);
    }
  }
  if (form.Utf8End < piece.size()) AppendCodePoint(out, kReplacement);
}
