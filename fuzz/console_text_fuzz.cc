// The console text rendering (AppendShownText, AppendCp437Text) on
// arbitrary bytes.
//
// Whatever the bytes, what reaches the terminal is strictly valid UTF-8 and
// holds no control character but TAB: no ESC, no other C0 control, no DEL,
// no C1 control (U+0080..U+009F). Beyond that the rendering is compared with
// what it must be: code page 437 gives one character per byte, printable
// ASCII and TAB as themselves; a piece is shown as UTF-8 exactly when it is
// valid UTF-8 with a multi-byte character and no C1 control (or only lacks
// the end of its last character, which becomes U+FFFD), and then every
// character but a control one comes out as it went in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "build/terminal_text.h"
#include "fuzz_support.h"

namespace {

// A strict decoder: no overlong form, no surrogate, nothing above U+10FFFF,
// no continuation byte out of place. `Length` is 0 for an invalid sequence;
// `Cut` marks a sequence that was sound until the bytes ran out.
struct Decoded {
  std::size_t Length = 0;
  std::uint32_t CodePoint = 0;
  bool Cut = false;
};

Decoded DecodeAt(std::string_view s, std::size_t i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  Decoded d;
  std::size_t length;
  std::uint32_t least;
  if (b0 < 0x80) return Decoded{1, b0, false};
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    least = 0x10000;
  } else {
    return d;
  }
  std::uint32_t cp = b0 & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= s.size()) {
      // Sound so far? Only the prefixes that some complete character has.
      d.Cut = true;
      std::uint32_t low = cp << (6 * (length - k));
      std::uint32_t high = low | ((1u << (6 * (length - k))) - 1);
      if (high < least || low > 0x10FFFF || (low >= 0xD800 && high <= 0xDFFF)) d.Cut = false;
      return d;
    }
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return d;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return d;
  return Decoded{length, cp, false};
}

// The code points of a strictly valid UTF-8 text; false when it is not.
bool DecodeAll(std::string_view s, std::vector<std::uint32_t>* out) {
  out->clear();
  for (std::size_t i = 0; i < s.size();) {
    Decoded d = DecodeAt(s, i);
    if (d.Length == 0) return false;
    out->push_back(d.CodePoint);
    i += d.Length;
  }
  return true;
}

bool IsControlByte(unsigned char b) { return (b < 0x20 && b != 0x09) || b == 0x7F; }
bool IsBidiControl(std::uint32_t cp) {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}
bool IsControlPoint(std::uint32_t cp) {
  return (cp < 0x20 && cp != 0x09) || (cp >= 0x7F && cp <= 0x9F) || IsBidiControl(cp);
}

// The rendering that reaches a terminal: valid, nothing a terminal acts on.
std::vector<std::uint32_t> CheckSafe(std::string_view shown) {
  std::vector<std::uint32_t> points;
  FUZZ_CHECK(DecodeAll(shown, &points));
  for (std::uint32_t cp : points) FUZZ_CHECK(!IsControlPoint(cp));
  for (char c : shown) FUZZ_CHECK(static_cast<unsigned char>(c) != 0x1B);
  return points;
}

// How the piece must be shown: as UTF-8 (the characters up to `End`, and a
// U+FFFD when a cut character follows) or as code page 437.
struct Form {
  bool Utf8 = false;
  std::size_t End = 0;
};

Form ModelForm(std::string_view piece) {
  bool multiByte = false;
  for (std::size_t i = 0; i < piece.size();) {
    Decoded d = DecodeAt(piece, i);
    if (d.Length == 0) return d.Cut && multiByte ? Form{true, i} : Form{};
    if (d.CodePoint >= 0x80 && d.CodePoint <= 0x9F) return Form{};
    multiByte = multiByte || d.Length > 1;
    i += d.Length;
  }
  return multiByte ? Form{true, piece.size()} : Form{};
}

std::uint32_t Cp437Of(unsigned char b) {
  std::string one;
  AppendCp437Text(one, std::string_view(reinterpret_cast<const char*>(&b), 1));
  std::vector<std::uint32_t> points;
  FUZZ_CHECK(DecodeAll(one, &points) && points.size() == 1);
  return points[0];
}

void CheckCp437(std::string_view bytes, const std::string& shown) {
  std::vector<std::uint32_t> points = CheckSafe(shown);
  FUZZ_CHECK(points.size() == bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x09 || (b >= 0x20 && b < 0x7F)) FUZZ_CHECK(points[i] == b);
    if (b >= 0x80) FUZZ_CHECK(points[i] >= 0xA0);
  }
}

void CheckPiece(std::string_view piece) {
  std::string shown = "x";  // appended to what is there
  AppendShownText(shown, piece);
  FUZZ_CHECK(!shown.empty() && shown[0] == 'x');
  std::string_view rendered = std::string_view(shown).substr(1);
  std::vector<std::uint32_t> points = CheckSafe(rendered);

  Form form = ModelForm(piece);
  FUZZ_CHECK(PieceIsUtf8(piece) == form.Utf8);
  if (!form.Utf8) {
    std::string cp437;
    AppendCp437Text(cp437, piece);
    FUZZ_CHECK(rendered == cp437);
    return;
  }
  std::vector<std::uint32_t> in;
  FUZZ_CHECK(DecodeAll(piece.substr(0, form.End), &in));
  bool cut = form.End < piece.size();
  FUZZ_CHECK(points.size() == in.size() + (cut ? 1 : 0));
  bool anyControl = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] < 0x80 && IsControlByte(static_cast<unsigned char>(in[i]))) {
      anyControl = true;
      FUZZ_CHECK(points[i] == Cp437Of(static_cast<unsigned char>(in[i])));
    } else if (IsBidiControl(in[i])) {
      anyControl = true;
      FUZZ_CHECK(points[i] == 0xFFFD);
    } else {
      FUZZ_CHECK(points[i] == in[i]);
    }
  }
  if (cut) FUZZ_CHECK(points.back() == 0xFFFD);
  // Good UTF-8 without control bytes is shown byte for byte as it is.
  if (!cut && !anyControl) FUZZ_CHECK(rendered == piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool glyphsChecked = false;
  if (!glyphsChecked) {
    // The glyphs that stand in for the bytes a terminal acts on most.
    FUZZ_CHECK(Cp437Of(0x1B) == 0x2190 && Cp437Of(0x07) == 0x2022 && Cp437Of(0x7F) == 0x2302 &&
               Cp437Of(0x0D) == 0x266A && Cp437Of(0x0A) == 0x25D9 && Cp437Of(0x00) == 0x20);
    glyphsChecked = true;
  }
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string cp437 = "x";
  AppendCp437Text(cp437, bytes);
  FUZZ_CHECK(cp437[0] == 'x');
  CheckCp437(bytes, cp437.substr(1));

  CheckPiece(bytes);
  // The console renders each value on its own: so do the pieces between
  // the byte-0 separators.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0) continue;
    if (start != 0 || i != size) CheckPiece(bytes.substr(start, i - start));
    start = i + 1;
  }
  return 0;
}
