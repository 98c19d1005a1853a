#include "build/terminal_text.h"

#include <cstdint>

namespace {

// Code page 437, every byte as its Unicode code point. The control range
// holds the glyphs the PC's character generator draws for those bytes;
// byte 0 is drawn as a blank.
constexpr std::uint16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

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

void AppendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendCp437Byte(std::string& out, unsigned char b) {
  if (b == kTab || (b >= 0x20 && b < kDelete))
    out += static_cast<char>(b);
  else
    AppendCodePoint(out, kCp437[b]);
}

// Outcome of decoding one UTF-8 sequence.
struct Utf8Step {
  int Length = 0;         // bytes of a valid sequence, 0 when invalid
  bool CutAtEnd = false;  // a valid beginning that the end of the piece cut
  std::uint32_t CodePoint = 0;
};

// Decodes the multi-byte sequence at p (its lead byte is 0x80 or above).
Utf8Step DecodeUtf8(const unsigned char* p, std::size_t n) {
  Utf8Step step;
  unsigned char lead = p[0];
  int length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return step;
  }
  std::uint32_t cp = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= n) {
      step.CutAtEnd = true;
      return step;
    }
    unsigned char b = p[i];
    unsigned char lo = i == 1 ? low : 0x80;
    unsigned char hi = i == 1 ? high : 0xBF;
    if (b < lo || b > hi) return step;
    cp = (cp << 6) | (b & 0x3F);
  }
  step.Length = length;
  step.CodePoint = cp;
  return step;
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
      AppendCodePoint(out, kCp437[b]);
    } else {
      out += static_cast<char>(b);
    }
  }
  if (form.Utf8End < piece.size()) AppendCodePoint(out, kReplacement);
}
