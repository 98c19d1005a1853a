// Cutting a text to a number of bytes without cutting a UTF-8 character.
#pragma once

#include <cstddef>
#include <string_view>

/// The text's first `limit` bytes. When the whole text is valid UTF-8 the
/// cut falls before the first character that would not fit whole; other
/// text (code page 437, whose characters are single bytes) is cut at the
/// byte.
std::string_view CutAtWholeCharacter(std::string_view text, std::size_t limit);

/// The characters of the text: each valid UTF-8 sequence counts one, and
/// every other byte one (code page 437 has a character for every byte).
std::size_t CharacterCount(std::string_view text);
