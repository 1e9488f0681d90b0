#include "console/printable.h"

#include <algorithm>

std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += (b < 0x20 || b == 0x7F) ? REPLACEMENT_CHAR : static_cast<char>(b);
            ++i;
            continue;
        }
        const std::size_t length = utf8Length(text, i);
        // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
        const bool c1Control =
            length == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (length == 0 || c1Control) {
            out += REPLACEMENT_CHAR;
            i += length == 0 ? 1 : length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

namespace {

constexpr char ESC = '\x1b';
constexpr char BEL = '\x07';

bool isCharacterControl(std::string_view text, std::size_t i, std::size_t length) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (length == 0) return b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F);
    return length == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// The end of the control string whose text starts at text[i]: past its BEL
// or ESC backslash, or the end of the text.
std::size_t controlStringEnd(std::string_view text, std::size_t i) {
    for (; i < text.size(); ++i) {
        if (text[i] == BEL) return i + 1;
        if (text[i] == ESC && i + 1 < text.size() && text[i + 1] == '\\') return i + 2;
    }
    return i;
}

// The end of the escape sequence that starts with the ESC at text[i].
std::size_t escapeEnd(std::string_view text, std::size_t i) {
    std::size_t at = i + 1;
    while (at < text.size() && text[at] >= 0x20 && text[at] <= 0x2F) ++at;  // intermediates
    if (at == text.size()) return at;
    const char introducer = text[at];
    switch (introducer) {
        case '[': {
            ++at;
            while (at < text.size() && text[at] >= 0x20 && text[at] <= 0x3F) ++at;
            return at < text.size() && text[at] >= 0x40 && text[at] <= 0x7E ? at + 1 : at;
        }
        case ']':
        case 'P':
        case 'X':
        case '^':
        case '_': return controlStringEnd(text, at + 1);
        case 'O': return std::min(at + 2, text.size());
        default: return introducer >= 0x30 && introducer <= 0x7E ? at + 1 : at;
    }
}

}  // namespace

std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ESC) {
            i = escapeEnd(text, i);
            continue;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80 ? 0 : utf8Length(text, i);
        const std::size_t step = length == 0 ? 1 : length;
        if (!isCharacterControl(text, i, length)) out.append(text.substr(i, step));
        i += step;
    }
    return out;
}
