// Code page 437, the character set of the PC, of boards and of QWK packets:
// each byte as its Unicode character, and back.
#pragma once

#include <cstdint>

/// The character the PC draws for the byte. Bytes 0x01 to 0x1F and 0x7F
/// are pictures there (0x01 a smiling face, 0x0D a note); 0x00 is drawn as
/// a blank.
std::uint32_t Cp437Glyph(unsigned char byte);

/// The byte that stands for the character in code page 437 text, or -1
/// when there is none. Characters below U+0080 are their own bytes; the
/// pictures of the control bytes have none, since those bytes are controls
/// in text (a CR, an LF, a kludge line's 0x01), not pictures.
int Cp437ByteOf(std::uint32_t codePoint);
