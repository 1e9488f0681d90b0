// Text from a file or a keyboard is data: before it reaches the console, every
// byte that could drive the terminal is replaced.
#pragma once

#include <string>
#include <string_view>

constexpr char REPLACEMENT_CHAR = '?';

// `text` with control characters (below 0x20, 0x7F, U+0080..U+009F) and bytes
// that are not well-formed UTF-8 replaced by '?'. Other UTF-8 text is kept.
std::string printable(std::string_view text);

// The length of the well-formed UTF-8 character that starts at text[i], or 0
// when the bytes there are not one.
std::size_t utf8Length(std::string_view text, std::size_t i);

// `text` with every control character dropped (below 0x20, 0x7F,
// U+0080..U+009F, and a byte 0x80..0x9F that is part of no character, which
// an 8-bit terminal takes as one), an escape sequence whole: ESC with its
// intermediates and final byte, a control sequence (ESC [ ... final) and a
// control string (ESC ] and the like, to BEL, ESC backslash or the end), so
// text a person typed or pasted, or a file held, can drive no terminal where
// it is shown later. Other bytes are kept as they are.
std::string withoutControls(std::string_view text);
