// How the program's single-byte text is shown on a Linux terminal.
//
// Each piece of text (a fixed text of the program, or one value put into a
// console line) is decided on its own: a piece that is valid UTF-8, holds a
// multi-byte character and no C1 control is shown as it is; every other piece
// is code page 437, each byte shown as its Unicode character. In both cases
// control bytes other than TAB become their code page 437 graphic characters,
// so no text from a file can send a terminal control sequence; and in UTF-8
// the controls of bidirectional text show as U+FFFD, so no line can show
// something other than its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Appends the piece, shown as UTF-8, to `out`.
void AppendShownText(std::string& out, std::string_view piece);

/// Appends every byte as its code page 437 character (records of a binary
/// file written to a terminal).
void AppendCp437Text(std::string& out, std::string_view bytes);

/// True when the piece is shown as UTF-8 rather than as code page 437.
bool PieceIsUtf8(std::string_view piece);

/// The bytes of the valid UTF-8 sequence of a multi-byte character that
/// begins at byte `at` of the text; 0 when none begins there.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

/// True when every byte of the text belongs to a whole, valid UTF-8
/// character (text of ASCII alone included). Unlike PieceIsUtf8 this asks
/// only whether the bytes are UTF-8, not how the console shows them.
bool IsValidUtf8(std::string_view text);
