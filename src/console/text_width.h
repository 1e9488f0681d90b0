// The columns text takes on screen, from a table of the game's own made from
// the Unicode data (text_width_table.h, by tools/text_width_table.py): the
// same on every machine and in every locale, where the C library's wcwidth
// depends on a locale the game never sets.
#pragma once

#include <string_view>

// 2 for East Asian wide and fullwidth characters and emoji; 0 for combining
// marks, variation selectors, zero-width joiners and the other zero-width
// characters; 1 for the rest, the ambiguous-width ones (the board's "●", "○",
// arrows and box drawing) included, as the board assumes.
int characterColumns(char32_t code);

// The columns UTF-8 `text` takes: the sum of its characters' (a joined emoji
// sequence counts each of its parts). A byte that is no well-formed character
// counts 1, as the '?' that printable() puts in its place.
int textColumns(std::string_view text);
