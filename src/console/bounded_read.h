// Reading words and lines of a bounded length, so no word typed or held in a
// file can exhaust memory: what is past the bound is skipped.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

constexpr std::size_t MAX_WORD_LENGTH = 255;
constexpr std::size_t MAX_LINE_LENGTH = 1024;

// One whitespace-delimited word, its first MAX_WORD_LENGTH bytes kept; the
// rest of the line stays in the stream. False when the stream ends before a
// word starts.
bool readWordFrom(std::istream& in, std::string& word);

// One line without its "\n", its first MAX_LINE_LENGTH bytes kept; false at
// the end of the stream.
bool readLineFrom(std::istream& in, std::string& line);
