// The yardstick for the key-to-frame benchmark: a program that does nothing
// but write a ready frame. It keeps its terminal as the game keeps it (no
// echo, no line buffering, output processing on) and answers every read of
// input, however many bytes it holds, with the whole frame in one write.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string frame{std::istreambuf_iterator<char>(in), {}};
    if (frame.empty()) return 2;

    termios mode{};
    if (tcgetattr(0, &mode) == 0) {
        mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &mode);
    }
    char keys[256];
    for (;;) {
        const ssize_t n = read(0, keys, sizeof keys);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        std::size_t done = 0;
        while (done < frame.size()) {
            const ssize_t w = write(1, frame.data() + done, frame.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return 1;
            done += static_cast<std::size_t>(w);
        }
    }
}
