// UTF-8 sequences: a character decoded from its bytes, and its bytes
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Whether the byte continues a UTF-8 sequence (10xxxxxx).
inline bool IsUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

/// Outcome of decoding one UTF-8 sequence.
struct Utf8Step {
  int Length = 0;         // bytes of a valid sequence, 0 when invalid
  bool CutAtEnd = false;  // a valid beginning that the end of the bytes cut
  std::uint32_t CodePoint = 0;
};

/// Decodes the multi-byte sequence at p (its lead byte is 0x80 or above),
/// of the `n` bytes there. Overlong forms, surrogates and anything above
/// U+10FFFF are invalid.
Utf8Step DecodeUtf8(const unsigned char* p, std::size_t n);

/// Appends the character's UTF-8 bytes.
void AppendCodePoint(std::string& out, std::uint32_t codePoint);
