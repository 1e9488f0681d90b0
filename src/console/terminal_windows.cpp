// The terminal seam on Windows.
//
// Keys come from the console's own unbuffered, no-echo key read, which already
// gives cursor and function keys as a prefix (0 or 224) and a second code: so
// in key mode the bytes this seam supplies are those codes, one byte each, a
// pair in one read, and the key reader above takes them as such
// (TerminalInput::CONSOLE_CODES). Escape sequences from the console's own
// answers, which do come as bytes, are decoded from the same codes.
// Lines are edited by the game itself from the same key codes, as on a
// terminal. When standard input is not a console (a
// pipe, a file), keys and lines come from the one stdin stream in order and
// keys are decoded from its bytes as on a POSIX terminal, so a script can
// drive the program. Output is UTF-8 with the console's control-sequence
// processing on, on the console's alternate screen; all of it is put back on
// every way out.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "console/control_sequences.h"
#include "console/key_codes.h"
#include "console/pending_file.h"
#include "console/terminal.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace {

struct TerminalState {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    bool inputIsConsole = false;
    bool inputIsPipe = false;
    bool outputIsConsole = false;
    UINT originalCodePage = 0;
    DWORD originalOutputMode = 0;
    DWORD originalInputMode = 0;
};

TerminalState state;

// Large enough for the biggest frame, so each frame leaves in one write.
char outputBuffer[1 << 16];

// Ctrl-C as the console's raw key read delivers it.
constexpr int CTRL_C_CODE = 3;

constexpr const char* NEEDS_VT_CONSOLE =
    "Karvane needs a console that understands VT control sequences (Windows 10 or later).\n";

// ---- Restoring the console -----------------------------------------------------

// Straight to the console, past the stream and its lock: this also runs on
// the thread the console starts for Ctrl-C.
void writeRaw(const char* text) {
    if (!state.outputIsConsole) return;
    DWORD written = 0;
    WriteFile(state.output, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// The cursor is shown while the control sequences are still understood, then
// the output mode and code page go back to what they were. The key read
// changes the input mode while it waits, and Ctrl-Break can end us right there.
void restoreConsole() {
    if (state.inputIsConsole) SetConsoleMode(state.input, state.originalInputMode);
    if (!state.outputIsConsole) return;
    writeRaw(SHOW_CURSOR);
    writeRaw(LEAVE_ALTERNATE_SCREEN);
    SetConsoleMode(state.output, state.originalOutputMode);
    SetConsoleOutputCP(state.originalCodePage);
}

void restoreAtExit() {
    std::fflush(stdout);
    restoreConsole();
}

// Ctrl-C, Ctrl-Break or the window closing: restore, then end as the
// console's default handler would, with its status. The exit handlers are
// skipped on purpose: the main thread may hold the output stream's lock, and
// its buffered half frame is dropped (a colour it left open is closed first).
// A save's temporary goes first; while the save still has it open, Windows
// refuses the removal and the temporary stays, as after a crash.
[[noreturn]] void endInterrupted() {
    if (const char* temporary = takePendingFile()) _unlink(temporary);
    writeRaw(RESET);
    restoreConsole();
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    std::_Exit(static_cast<int>(STATUS_CONTROL_C_EXIT));  // not reached
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: endInterrupted();
        default: return FALSE;
    }
}

// A console that cannot take VT processing (before Windows 10) would print
// every control sequence as text: say so and end before anything is drawn.
[[noreturn]] void refuseConsoleWithoutVt() {
    SetConsoleOutputCP(state.originalCodePage);
    std::fputs(NEEDS_VT_CONSOLE, stderr);
    std::exit(1);
}

// ---- Keys from the console ---------------------------------------------------

// True once the console's key read has a key within waitMs (WAIT_FOREVER:
// without end).
bool keyWithin(int waitMs) {
    if (waitMs == WAIT_FOREVER) return true;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(waitMs);
    while (_kbhit() == 0) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(1);
    }
    return true;
}

// One key of the console's key read: its code, or a cursor key's prefix and
// second code together (the key read has the second at hand at once), so
// that `capacity` is at least 2. The raw key read turns Ctrl-C's processing
// off while it waits, so Ctrl-C arrives here as a key; it still ends the
// program. A 3 that is the second code of a pair
// is a key of its own.
ByteRead readConsoleCodes(char* into, int capacity, int waitMs) {
    if (!keyWithin(waitMs)) return ByteRead::none(ReadOutcome::TIMED_OUT);
    const int code = _getch();
    if (code < 0) return ByteRead::none(ReadOutcome::ENDED);
    if (code == CTRL_C_CODE) endInterrupted();
    into[0] = static_cast<char>(code);
    if (!isKeyPrefix(code) || capacity < 2) return ByteRead::bytes(1);
    const int second = _getch();
    if (second < 0) return ByteRead::none(ReadOutcome::ENDED);
    into[1] = static_cast<char>(second);
    return ByteRead::bytes(2);
}

// ---- Keys from a pipe or a file ----------------------------------------------

// True once a byte can be read within waitMs. A file always has its next
// byte, if any, at hand; a pipe is asked how much it holds. When the pipe
// cannot say (its writer has gone, or it cannot be peeked), the next byte is
// read as it comes and the read reports the end if there is none.
bool waitForInput(int waitMs) {
    if (!state.inputIsPipe) return true;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(waitMs);
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(state.input, nullptr, 0, nullptr, &available, nullptr)) return true;
        if (available > 0) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(1);
    }
}

// On a console, its key read's codes. Otherwise through the C runtime: a
// pipe or a file is read in binary mode, byte for byte as on POSIX (in text mode a Ctrl-Z
// byte, 0x1A, would end the input there). A resize never reaches a read.
ByteRead readInput(char* into, int capacity, int waitMs) {
    if (state.inputIsConsole) return readConsoleCodes(into, capacity, waitMs);
    if (waitMs != WAIT_FOREVER && !waitForInput(waitMs)) {
        return ByteRead::none(ReadOutcome::TIMED_OUT);
    }
    const int count = _read(_fileno(stdin), into, static_cast<unsigned>(capacity));
    return count > 0 ? ByteRead::bytes(count) : ByteRead::none(ReadOutcome::ENDED);
}

}  // namespace

// ---- The seam -------------------------------------------------------------------

TerminalStarted terminalStart() {
    state.input = GetStdHandle(STD_INPUT_HANDLE);
    state.output = GetStdHandle(STD_OUTPUT_HANDLE);
    state.inputIsConsole = GetConsoleMode(state.input, &state.originalInputMode) != 0;
    state.inputIsPipe = !state.inputIsConsole && GetFileType(state.input) == FILE_TYPE_PIPE;
    state.outputIsConsole = GetConsoleMode(state.output, &state.originalOutputMode) != 0;
    if (state.outputIsConsole) {
        state.originalCodePage = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
        const DWORD mode =
            state.originalOutputMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
        if (!SetConsoleMode(state.output, mode)) refuseConsoleWithoutVt();
        // The console itself starts a new line at "\n", so the bytes go out
        // untranslated and a whole frame in one write.
        _setmode(_fileno(stdout), _O_BINARY);
        writeRaw(ENTER_ALTERNATE_SCREEN);
    }
    if (!state.inputIsConsole) _setmode(_fileno(stdin), _O_BINARY);
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    std::atexit(restoreAtExit);
    // The console's background is asked on a console both ways, as on a
    // terminal; a console that does not answer leaves the dark palette.
    return {state.inputIsConsole ? TerminalInput::CONSOLE_CODES : TerminalInput::STREAM,
            state.inputIsConsole && state.outputIsConsole};
}

ByteRead terminalRead(char* into, int capacity, int waitMs) {
    return readInput(into, capacity, waitMs);
}

void terminalSleep(int milliseconds) {
    if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

void terminalDiscardTyped() {
    if (state.inputIsConsole) FlushConsoleInputBuffer(state.input);
}

// Ctrl-C, Ctrl-Break and the window's closing end the process at once, from
// the thread the console starts for them, without reading the console's
// input: there is nothing here that an owed answer changes.
void terminalOwesAnswers(bool) {}

int terminalRows() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return rows > 0 ? rows : 0;
}

int terminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : 0;
}

void terminalEnd(int exitStatus) {
    std::exit(exitStatus);  // restoreAtExit puts the console back
}
