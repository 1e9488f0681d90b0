#include "records/file_access.h"

#include <cerrno>
#include <cstring>

#include "records/file_system.h"

namespace {

constexpr int MAX_LINK_HOPS = 8;
const char* const NOT_REGULAR = "not a regular file";

// A directory, FIFO or device where a file should be; checked again on the
// open descriptor, since the folder may change in between.
bool existsAsOther(const std::string& path) {
    PathInfo info;
    return inspectPath(path, info) == 0 && info.kind == PathKind::OTHER;
}

// Drops a byte-order mark at the start and the "\r"s that end any line.
void normaliseLineEnds(std::string& text) {
    if (text.compare(0, BYTE_ORDER_MARK_SIZE, BYTE_ORDER_MARK) == 0)
        text.erase(0, BYTE_ORDER_MARK_SIZE);
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            while (out > 0 && text[out - 1] == '\r') --out;
        }
        text[out++] = text[i];
    }
    while (out > 0 && text[out - 1] == '\r') --out;  // a last line with no "\n" after it
    text.resize(out);
}

}  // namespace

std::string failureReason(const std::string& name, int error) {
    return failureReason(name, std::strerror(error));
}

std::string failureReason(const std::string& name, const char* what) {
    return name + ": " + what;
}

std::string resolvePath(const std::string& name, std::string& reason) {
    std::string path = name;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        PathInfo info;
        if (inspectPath(path, info) != 0 || info.kind != PathKind::LINK) return path;
        // The kernel's rule for links in shared folders: follow only the
        // user's own, so a link planted by another cannot aim a write.
        if (!info.ownedByPlayer) {
            reason = failureReason(name, NOT_REGULAR);
            return "";
        }
        std::string next;
        if (const int error = readLinkText(path, next)) {
            reason = failureReason(name, error);
            return "";
        }
        const std::size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next.insert(0, path, 0, slash + 1);
        path = next;
    }
    reason = failureReason(name, ELOOP);
    return "";
}

namespace {

// openRegularFile's steps; the error number of the reason, 0 for what is not
// a regular file.
int openRegular(const std::string& name, OpenFor use, std::string& reason, bool& missing, int& fd) {
    missing = false;
    fd = NO_FILE;
    const std::string path = resolvePath(name, reason);
    if (path.empty()) return 0;
    if (existsAsOther(path)) {
        reason = failureReason(name, NOT_REGULAR);
        return 0;
    }
    if (const int error = openFile(path, use, fd)) {
        fd = NO_FILE;
        missing = error == ENOENT;
        // A link that appeared since the path was resolved, or a FIFO without
        // a reader, which refuses a non-blocking writer with ENXIO.
        const bool notRegular = error == ELOOP || error == ENXIO;
        reason = notRegular ? failureReason(name, NOT_REGULAR) : failureReason(name, error);
        return notRegular ? 0 : error;
    }
    PathInfo info;
    const int error = inspectFile(fd, info);
    if (error != 0 || info.kind != PathKind::REGULAR) {
        closeFile(fd);
        fd = NO_FILE;
        reason = error == 0 ? failureReason(name, NOT_REGULAR) : failureReason(name, error);
    }
    return error;
}

}  // namespace

int openRegularFile(const std::string& name, OpenFor use, std::string& reason, bool& missing,
                    int* error) {
    int fd = NO_FILE;
    const int code = openRegular(name, use, reason, missing, fd);
    if (error != nullptr) *error = code;
    return fd;
}

int writeFully(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        std::size_t put = 0;
        if (const int error = writeSome(fd, data + done, size - done, put)) return error;
        if (put == 0) return ENOSPC;
        done += put;
    }
    return 0;
}

std::string withPlatformLineEnds(std::string text) {
    const std::string lineEnd = platformLineEnd();
    if (lineEnd == "\n") return text;
    std::string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            converted += lineEnd;
        } else {
            converted += c;
        }
    }
    return converted;
}

FileReadOutcome readTextFile(const std::string& name, std::string& text, std::string& reason) {
    text.clear();
    bool missing = false;
    const int fd = openRegularFile(name, OpenFor::READ, reason, missing);
    if (fd < 0) return missing ? FileReadOutcome::MISSING : FileReadOutcome::FAILED;
    char chunk[1 << 14];
    std::size_t got = 0;
    int error = 0;
    while (text.size() <= MAX_FILE_READ && (error = readSome(fd, chunk, sizeof chunk, got)) == 0 &&
           got > 0) {
        text.append(chunk, got);
    }
    closeFile(fd);
    if (error != 0) {
        reason = failureReason(name, error);
        text.clear();
        return FileReadOutcome::FAILED;
    }
    const bool tooBig = text.size() > MAX_FILE_READ;
    if (tooBig) {
        text.resize(MAX_FILE_READ);
        reason = failureReason(name, EFBIG);
    }
    normaliseLineEnds(text);
    return tooBig ? FileReadOutcome::TOO_BIG : FileReadOutcome::READ;
}
