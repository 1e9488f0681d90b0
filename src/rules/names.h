// Participant names in their fixed 32-byte field.
#pragma once

#include <string_view>

#include "rules/game.h"

// Copies `text` into `name`, keeping at most NAME_SIZE - 1 bytes and cutting
// back to a whole UTF-8 character so no broken character is stored.
void copyName(char (&name)[NAME_SIZE], std::string_view text);
