// Reading words of a bounded length, so no word typed or held in a file can
// exhaust memory: what is past the bound is skipped. (Lines of the files are
// read in bounded memory by records/file_access.h.)
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

constexpr std::size_t MAX_WORD_LENGTH = 255;

// One whitespace-delimited word, its first MAX_WORD_LENGTH bytes kept; the
// rest of the line stays in the stream. False when the stream ends before a
// word starts.
bool readWordFrom(std::istream& in, std::string& word);
