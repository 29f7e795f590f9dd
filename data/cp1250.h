#pragma once
// Windows-1250, the code page of the game files that Slovak Windows users have, and the UTF-8 the game
// keeps in memory. The five bytes that the code page leaves unassigned stand for the code points of the
// same value (0x81 is U+0081), so every byte string converts and converts back unchanged.
#include <optional>
#include <string>
#include <string_view>

// The code point of one Windows-1250 byte.
char32_t Cp1250ToUnicode(unsigned char byte);

// The Windows-1250 byte of a code point, or nothing when the code page has none.
std::optional<unsigned char> UnicodeToCp1250(char32_t codePoint);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Windows-1250 bytes as UTF-8; cannot fail.
std::string Cp1250ToUtf8(std::string_view bytes);

// UTF-8 as Windows-1250 bytes, or nothing when the text is not valid UTF-8 or holds a character that
// the code page lacks.
std::optional<std::string> Utf8ToCp1250(std::string_view utf8);
