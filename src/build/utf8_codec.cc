/*
 * Turns UTF-8 bytes into code points and back, keeping no state: the decoder narrows the second
 * byte's range by the lead byte, so bad forms fail before a code point is complete.
 */
#include "build/utf8_codec.h"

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
    // A stray continuation byte, C0, C1 or F5 and above: Length stays 0.
    return step;
  }
  // Keeps the lead's payload bits: length 3 gives mask 0x0F, so E2 leaves 2.
  std::uint32_t cp = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // Tested byte by byte, so E2 82 alone is cut, but E2 41 is plainly invalid.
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

void AppendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+FFFD becomes EF BF BD.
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
