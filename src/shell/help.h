// The five help pages, paged with the Left and Right keys.
#pragma once

constexpr int HELP_PAGES = 5;

// The paging loop; q, Q or Esc returns to the menu.
void showHelp();

// Writes one page; a page outside 0..4 gets the heading and footer only.
void drawHelpPage(int page);
