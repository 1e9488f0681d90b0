/*
 * Measures text in screen columns: textColumns walks the bytes, decodes each multi-byte character
 * and looks its width up in WIDTH_RANGES.
 */
#include "console/text_width.h"

#include <algorithm>
#include <iterator>

#include "console/printable.h"
#include "console/text_width_table.h"

// The binary search needs WIDTH_RANGES sorted and free of overlaps; a code in a gap between
// ranges, or past the last one, takes 1 column.
int characterColumns(char32_t code) {
    // The first range that does not end before `code`.
    const auto* range =
        std::lower_bound(std::begin(WIDTH_RANGES), std::end(WIDTH_RANGES), code,
                         [](const WidthRange& r, char32_t c) { return r.last < c; });
    return range != std::end(WIDTH_RANGES) && range->first <= code ? range->columns : 1;
}

namespace {

// The code point of the well-formed `length`-byte character at text[i].
char32_t decode(std::string_view text, std::size_t i, std::size_t length) {
    // Indexed by length. The bytes E2 97 8F give 0x2, then 0x97, then 0x25CF.
    static constexpr unsigned char LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(text[i]) & LEAD_BITS[length];
    for (std::size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    return code;
}

}  // namespace

int textColumns(std::string_view text) {
    int columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++columns;
            ++i;
            continue;
        }
        const std::size_t length = utf8Length(text, i);
        columns += length == 0 ? 1 : characterColumns(decode(text, i, length));
        // A length of 0 still steps one byte, so the loop ends on malformed text too.
        i += length == 0 ? 1 : length;
    }
    return columns;
}
