// The title banner and the main menu, home screen of the program.
#pragma once

// Clears the console and runs the menu loop.
[[noreturn]] void showMenu();

void drawTitle();

// The menu loop; its Exit entry ends the process.
[[noreturn]] void showMenuOptions();
