// The screen behind "Load Game": resumes the saved game where it stopped.
#pragma once

// Loads the saved game and plays it on; the saved file stays as it was.
void loadGame();
