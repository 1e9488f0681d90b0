#include "rules/names.h"

#include <cstring>

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void copyName(char (&name)[NAME_SIZE], std::string_view text) {
    std::size_t length = text.size();
    if (length > NAME_SIZE - 1) {
        length = NAME_SIZE - 1;
        // text[length] is the first byte left out; if it continues a
        // character, drop that character's bytes that did fit.
        while (length > 0 && isContinuationByte(text[length])) --length;
    }
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
}
