/*
 * Takes one word straight from the stream's buffer, leaving the stream's own state flags
 * untouched.
 */
#include "console/bounded_read.h"

#include <cctype>
#include <istream>

bool readWordFrom(std::istream& in, std::string& word) {
    word.clear();
    std::streambuf* buffer = in.rdbuf();
    int c = buffer->sgetc();
    while (c != EOF && std::isspace(c)) c = buffer->snextc();
    if (c == EOF) return false;
    while (c != EOF && !std::isspace(c)) {
        // Characters past the limit are consumed but dropped, so they cannot turn up as the next
        // word.
        if (word.size() < MAX_WORD_LENGTH) word += static_cast<char>(c);
        c = buffer->snextc();
    }
    return true;
}
