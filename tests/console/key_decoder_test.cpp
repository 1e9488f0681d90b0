#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "console/input_source.h"

namespace {

// The codes of the key protocol, written out here so a wrong constant in the
// game shows up as a failure rather than agreeing with itself.
constexpr int PREFIX = 224;
constexpr int UP = 72;
constexpr int DOWN = 80;
constexpr int LEFT = 75;
constexpr int RIGHT = 77;
constexpr int HOME = 71;
constexpr int END_KEY = 79;
constexpr int PAGE_UP = 73;
constexpr int PAGE_DOWN = 81;
constexpr int INSERT = 82;
constexpr int DELETE = 83;
constexpr int ENTER = 13;
constexpr int ESCAPE = 27;
// Stands in the expected codes for "a second code no screen uses".
constexpr int UNUSED = -100;

// No screen reads a code outside plain ASCII as a key, and 224 would open
// another pair.
bool isUnusedCode(int code) {
    return code >= 128 && code <= 255 && code != PREFIX;
}

// Script markers between the bytes of an input.
constexpr int PAUSE = -10;   // the next timed read times out; an untimed one skips it
constexpr int SPLIT = -11;   // the bytes after it arrive a moment later: a 0 ms
                             // read misses them, any longer wait gets them
constexpr int REDRAW = -12;  // the window changed: reported by the next read
                             // that waits without end; timed reads time out
constexpr int LAG = -13;     // the bytes after it come after LAG_MS: a shorter
                             // wait misses them, a longer one gets them
constexpr int LAG_MS = 100;
constexpr int REDRAW_CODE = 256;
// What decodeAll records for what is not a key.
constexpr int ENDED = -1;
constexpr int BACKGROUND = -20;  // an ESC ] answer; its text goes to the replies
constexpr int ATTRIBUTES = -21;  // a device attributes answer

// One piece of an input: bytes that arrive together, or a marker.
struct Piece {
    Piece(const char* text) : bytes(text) {}
    Piece(std::string text) : bytes(std::move(text)) {}
    Piece(int markerValue) : marker(markerValue) {}
    std::string bytes;
    int marker = 0;
};

// A terminal scripted piece by piece: the bytes of a piece arrive together
// and one read takes them all.
struct ByteScript {
    std::vector<int> items;  // byte values and markers
    std::size_t next = 0;
    int reads = 0;  // reads that returned bytes
};

ByteScript script(const std::vector<Piece>& pieces) {
    ByteScript s;
    for (const Piece& p : pieces) {
        if (p.marker != 0) s.items.push_back(p.marker);
        for (char b : p.bytes) s.items.push_back(static_cast<unsigned char>(b));
    }
    return s;
}

// Handles the marker at the front, if any: true when the read ends there
// with `result`.
bool atMarker(ByteScript& s, int waitMs, ByteRead& result) {
    const int item = s.items[s.next];
    if (item == PAUSE || item == SPLIT || item == LAG) {
        ++s.next;
        const bool missed = item == PAUSE ? waitMs != WAIT_FOREVER
                            : item == LAG ? waitMs != WAIT_FOREVER && waitMs < LAG_MS
                                          : waitMs == 0;
        result = ByteRead::none(ReadOutcome::TIMED_OUT);
        return missed;
    }
    if (item == REDRAW) {
        result =
            ByteRead::none(waitMs == WAIT_FOREVER ? ReadOutcome::REDRAW : ReadOutcome::TIMED_OUT);
        if (waitMs == WAIT_FOREVER) ++s.next;
        return true;
    }
    return false;
}

// The script the decoder reads from, as a terminal holds its bytes outside
// the decoder: set by decodeFrom for the call it makes.
ByteScript* playing = nullptr;

ByteRead readScripted(char* into, int capacity, int waitMs) {
    ByteScript& s = *playing;
    ByteRead result = ByteRead::none(ReadOutcome::ENDED);
    while (s.next < s.items.size() && s.items[s.next] < 0) {
        if (atMarker(s, waitMs, result)) return result;
    }
    int count = 0;
    while (count < capacity && s.next < s.items.size() && s.items[s.next] >= 0) {
        into[count++] = static_cast<char>(s.items[s.next++]);
    }
    if (count == 0) return ByteRead::none(ReadOutcome::ENDED);
    ++s.reads;
    return ByteRead::bytes(count);
}

// One readDecodedKey call on the bytes of `s`.
DecodedKey decodeFrom(KeyReader& reader, ByteScript& s, int waitMs = WAIT_FOREVER,
                      std::string* keyBytes = nullptr) {
    playing = &s;
    return readDecodedKey(reader, readScripted, waitMs, keyBytes);
}

// What decodeAll records for one readDecodedKey call.
int recorded(const DecodedKey& found, const KeyReader& reader, std::vector<std::string>& replies) {
    const KeyDecoder& decoder = reader.decoder;
    switch (found.what) {
        case Decoded::KEY: return found.code;
        case Decoded::REDRAW: return REDRAW_CODE;
        case Decoded::REPLY:
            if (decoder.reply == ReplyKind::ATTRIBUTES) return ATTRIBUTES;
            replies.emplace_back(decoder.replyText, static_cast<std::size_t>(decoder.replyLength));
            return BACKGROUND;
        default: return ENDED;
    }
}

// Every code up to and including ENDED (bounded, so a decoder that never
// ends fails instead of hanging); the texts of the answers go to `replies`.
std::vector<int> decodeAll(ByteScript s, std::vector<std::string>* replies = nullptr,
                           bool repliesDue = false) {
    KeyReader reader;
    reader.repliesDue = repliesDue;
    reader.replyWindowEnd = std::chrono::steady_clock::time_point::max();
    std::vector<int> codes;
    std::vector<std::string> texts;
    for (int i = 0; i < 64; ++i) {
        codes.push_back(recorded(decodeFrom(reader, s), reader, texts));
        if (codes.back() == ENDED) break;
    }
    if (replies != nullptr) *replies = texts;
    return codes;
}

std::string show(const std::vector<int>& codes) {
    std::string text;
    for (int c : codes) text += (c == UNUSED ? std::string("unused") : std::to_string(c)) + " ";
    return text;
}

// `expected` does not list the final ENDED; UNUSED matches any unused code.
void expectCodes(const std::vector<int>& got, std::vector<int> expected) {
    expected.push_back(ENDED);
    bool same = got.size() == expected.size();
    for (std::size_t i = 0; same && i < got.size(); ++i) {
        same = expected[i] == UNUSED ? isUnusedCode(got[i]) : got[i] == expected[i];
    }
    EXPECT_TRUE(same) << "got " << show(got) << "\nwant " << show(expected);
}

struct Case {
    const char* what;
    std::vector<Piece> input;
    std::vector<int> expected;
};

const std::vector<Case>& decodingTable() {
    static const std::vector<Case> cases = {
        // Cursor keys, both forms, and with modifiers.
        {"CSI A", {"\x1b[A"}, {PREFIX, UP}},
        {"CSI B", {"\x1b[B"}, {PREFIX, DOWN}},
        {"CSI C", {"\x1b[C"}, {PREFIX, RIGHT}},
        {"CSI D", {"\x1b[D"}, {PREFIX, LEFT}},
        {"SS3 A", {"\x1bOA"}, {PREFIX, UP}},
        {"SS3 B", {"\x1bOB"}, {PREFIX, DOWN}},
        {"SS3 C", {"\x1bOC"}, {PREFIX, RIGHT}},
        {"SS3 D", {"\x1bOD"}, {PREFIX, LEFT}},
        {"Ctrl+Up", {"\x1b[1;5A"}, {PREFIX, UP}},
        {"Shift+Down", {"\x1b[1;2B"}, {PREFIX, DOWN}},
        {"Alt+Right", {"\x1b[1;3C"}, {PREFIX, RIGHT}},
        {"Ctrl+Left", {"\x1b[1;5D"}, {PREFIX, LEFT}},
        {"arrows in a row",
         {"\x1b[A\x1bOB\x1b[1;5Cq"},
         {PREFIX, UP, PREFIX, DOWN, PREFIX, RIGHT, 'q'}},
        // Editing keys.
        {"CSI H", {"\x1b[H"}, {PREFIX, HOME}},
        {"CSI 1~", {"\x1b[1~"}, {PREFIX, HOME}},
        {"CSI 2~", {"\x1b[2~"}, {PREFIX, INSERT}},
        {"CSI 3~", {"\x1b[3~"}, {PREFIX, DELETE}},
        {"CSI 4~", {"\x1b[4~"}, {PREFIX, END_KEY}},
        {"CSI 5~", {"\x1b[5~"}, {PREFIX, PAGE_UP}},
        {"CSI 6~", {"\x1b[6~"}, {PREFIX, PAGE_DOWN}},
        {"CSI 7~", {"\x1b[7~"}, {PREFIX, HOME}},
        {"CSI 8~", {"\x1b[8~"}, {PREFIX, END_KEY}},
        {"SS3 H", {"\x1bOH"}, {PREFIX, HOME}},
        {"SS3 F", {"\x1bOF"}, {PREFIX, END_KEY}},
        // Function keys and other sequences: one pair, no stray parameter byte.
        {"F1 SS3", {"\x1bOPq"}, {PREFIX, UNUSED, 'q'}},
        {"F4 SS3", {"\x1bOS"}, {PREFIX, UNUSED}},
        {"Shift+F1 SS3", {"\x1bO2Pq"}, {PREFIX, UNUSED, 'q'}},
        {"Ctrl+F1 SS3", {"\x1bO1;5P"}, {PREFIX, UNUSED}},
        {"Ctrl+Up SS3", {"\x1bO5A"}, {PREFIX, UP}},
        {"F1 CSI 11~", {"\x1b[11~"}, {PREFIX, UNUSED}},
        {"F5", {"\x1b[15~q"}, {PREFIX, UNUSED, 'q'}},
        {"F12", {"\x1b[24~"}, {PREFIX, UNUSED}},
        {"Ctrl+F1", {"\x1b[1;5P"}, {PREFIX, UNUSED}},
        {"Shift+Tab", {"\x1b[Z"}, {PREFIX, UNUSED}},
        {"paste start", {"\x1b[200~ab"}, {PREFIX, UNUSED, 'a', 'b'}},
        // A parameter past any int: 2^32 + 3, which would wrap round to Delete.
        {"a flood of digits", {"\x1b[4294967299~"}, {PREFIX, UNUSED}},
        // Esc on its own, and Esc followed quickly by a key (Alt+x).
        {"lone Esc", {"\x1b", PAUSE, "a"}, {ESCAPE, 'a'}},
        {"lone Esc, then [ A typed later", {"\x1b", PAUSE, "[A"}, {ESCAPE, '[', 'A'}},
        {"lone Esc, then O typed later", {"\x1b", PAUSE, "OA"}, {ESCAPE, 'O', 'A'}},
        {"Esc at the end", {"\x1b"}, {ESCAPE}},
        {"Esc twice", {"\x1b", PAUSE, "\x1b", PAUSE}, {ESCAPE, ESCAPE}},
        {"Alt+x", {"\x1bx"}, {ESCAPE, 'x'}},
        {"Esc then Enter", {"\x1b\r"}, {ESCAPE, ENTER}},
        {"Esc then an arrow", {"\x1b\x1b[A"}, {ESCAPE, PREFIX, UP}},
        // Enter, raw bytes, plain keys.
        {"CR", {"\r"}, {ENTER}},
        {"LF", {"\n"}, {ENTER}},
        {"letters", {"wWqQ5"}, {'w', 'W', 'q', 'Q', '5'}},
        {"DEL and high bytes", {"\x7f\xc3\xff"}, {127, 0xc3, 0xff}},
        {"raw 0", {std::string(1, '\0') + "a"}, {0, UNUSED, 'a'}},
        {"raw 224",
         {"\xe0"
          "a"},
         {PREFIX, UNUSED, 'a'}},
        {"raw 224 before an arrow", {"\xe0\x1b[A"}, {PREFIX, UNUSED, PREFIX, UP}},
        {"idle before a key", {PAUSE, "a", PAUSE, PAUSE, "b"}, {'a', 'b'}},
        // Sequences cut short: dropped whole, what follows is its own key.
        {"cut after CSI", {"\x1b[", PAUSE, "x"}, {PREFIX, UNUSED, 'x'}},
        {"cut inside F5", {"\x1b[1", PAUSE, "5~"}, {PREFIX, UNUSED, '5', '~'}},
        {"cut inside a modifier", {"\x1b[1;5", PAUSE, "x"}, {PREFIX, UNUSED, 'x'}},
        {"cut by another sequence", {"\x1b[1\x1b[A"}, {PREFIX, UNUSED, PREFIX, UP}},
        {"cut by the end", {"\x1b[1"}, {PREFIX, UNUSED}},
        {"SS3 cut by the end", {"\x1bO"}, {PREFIX, UNUSED}},
        {"end of input", {}, {}},
        // A redraw between keys, and one that comes while a lone Esc waits.
        {"redraw", {REDRAW}, {REDRAW_CODE}},
        {"redraw between keys", {"a", REDRAW, "b"}, {'a', REDRAW_CODE, 'b'}},
        {"redraw after a lone Esc", {"\x1b", REDRAW, "a"}, {ESCAPE, REDRAW_CODE, 'a'}},
        // The terminal's answers are never keys, however they are split.
        {"background, ST", {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\"}, {BACKGROUND}},
        {"background, BEL, then keys",
         {"\x1b]11;rgb:0/0/0\x07"
          "da"},
         {BACKGROUND, 'd', 'a'}},
        {"attributes", {"\x1b[?62;22c"}, {ATTRIBUTES}},
        {"both, then a key", {"\x1b]11;rgb:a/d/d\x07\x1b[?6cw"}, {BACKGROUND, ATTRIBUTES, 'w'}},
        {"background split by pauses",
         {"\x1b]11;rgb:ff", PAUSE, "ff/ad/da", PAUSE, "\x1b", PAUSE, "\\", "s"},
         {BACKGROUND, 's'}},
        {"attributes split by a pause", {"\x1b[?", PAUSE, "1;2", PAUSE, "c"}, {ATTRIBUTES}},
        {"a redraw inside an answer",
         {"\x1b]11;rgb:", REDRAW, "0/0/0\x07"},
         {REDRAW_CODE, BACKGROUND}},
        {"another private answer is dropped", {"\x1b[?1;2$yq"}, {'q'}},
        {"an answer cut by Enter", {"\x1b]11;rgb\ra"}, {ENTER, 'a'}},
        {"an answer cut by an arrow", {"\x1b]11;x\x1b[A"}, {PREFIX, UP}},
        {"an answer cut by a lone Esc", {"\x1b]11;x\x1b", PAUSE, "d"}, {ESCAPE, 'd'}},
        {"an answer cut by the end", {"\x1b]11;rgb:"}, {}},
        {"a lone Esc, then ] typed later", {"\x1b", PAUSE, "]d"}, {ESCAPE, ']', 'd'}},
    };
    return cases;
}

TEST(KeyDecoder, DecodesEveryFormOfTheTable) {
    for (const Case& c : decodingTable()) {
        SCOPED_TRACE(c.what);
        expectCodes(decodeAll(script(c.input)), c.expected);
    }
}

// A terminal may hand a sequence over in pieces; it must decode as if whole.
TEST(KeyDecoder, SequenceSplitAcrossReadsDecodesTheSame) {
    for (const Case& c : decodingTable()) {
        if (c.input.size() != 1) continue;  // the cases without markers
        const std::string& bytes = c.input[0].bytes;
        for (std::size_t at = 1; at < bytes.size(); ++at) {
            SCOPED_TRACE(std::string(c.what) + ", split after byte " + std::to_string(at));
            expectCodes(decodeAll(script({bytes.substr(0, at), SPLIT, bytes.substr(at)})),
                        c.expected);
        }
    }
}

// What a read brings after a key is not lost: it is decoded next, taken in
// that same read, or handed whole to a line read.
TEST(KeyDecoder, BytesAfterAKeyWaitForTheNextReadOrTheHandOff) {
    struct HandOff {
        const char* input;
        int keysDecoded;
        const char* handedOff;
    };
    for (const HandOff& c : {HandOff{"\x1b[A\x1b[Dq", 5, ""}, HandOff{"qAnn Bob\r", 1, "Ann Bob\r"},
                             HandOff{"\x1b"
                                     "6\n",
                                     1, "6\n"},
                             HandOff{"\x1b[1\x1b[Ax", 2, "\x1b[Ax"}, HandOff{"\x1b[A", 2, ""}}) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        ByteScript s = script({c.input});
        KeyReader reader;
        for (int i = 0; i < c.keysDecoded; ++i) decodeFrom(reader, s);
        EXPECT_EQ(s.reads, 1);
        EXPECT_EQ(takeUndecodedBytes(reader), c.handedOff);
        EXPECT_EQ(takeUndecodedBytes(reader), "");
    }
}

TEST(KeyDecoder, KeepsTheAnswersText) {
    std::vector<std::string> replies;
    const std::string longAnswer = "11;" + std::string(200, 'f');
    decodeAll(script({"\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b]", longAnswer, "\x07"}), &replies);
    EXPECT_EQ(replies, (std::vector<std::string>{"11;rgb:ffff/ffff/ffff",
                                                 longAnswer.substr(0, MAX_REPLY_SIZE)}));
}

// While the answers are due, the ESC that begins one may lag behind its
// rest longer than a key's sequence would.
TEST(KeyDecoder, WhileAnswersAreDueAnEscWaitsLonger) {
    const ByteScript lagging = script({"\x1b", LAG, "]11;rgb:0/0/0\x07", "\x1b[", LAG, "?6c"});
    expectCodes(decodeAll(lagging, nullptr, true), {BACKGROUND, ATTRIBUTES});
    expectCodes(decodeAll(lagging), {ESCAPE, ']', '1', '1', ';', 'r',    'g',    'b', ':', '0',
                                     '/',    '0', '/', '0', 7,   PREFIX, UNUSED, '?', '6', 'c'});
}

// Once the answers' window has passed, a lone ESC waits no longer than
// without answers due: answers that never come do not slow Esc down in play.
TEST(KeyDecoder, PastTheAnswersWindowAnEscWaitsAsAlways) {
    ByteScript s = script({"\x1b", LAG, "]x"});
    KeyReader reader;
    reader.repliesDue = true;
    reader.replyWindowEnd = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
    EXPECT_EQ(decodeFrom(reader, s).code, ESCAPE);
    EXPECT_TRUE(reader.repliesDue);  // the wait before a line read still takes them out
}

// A key's bytes are told when asked for, so a key typed before a line read
// can go to it whole: its second code is then not left to be read as a key.
TEST(KeyDecoder, TellsTheBytesOfAKeyTakenWhole) {
    ByteScript s = script({"\x1b]11;rgb:0/0/0\x07\x1b[1;5Ax\x1b", PAUSE, "y"});
    KeyReader reader;
    std::string bytes;
    EXPECT_EQ(decodeFrom(reader, s, WAIT_FOREVER, &bytes).what, Decoded::REPLY);
    EXPECT_EQ(decodeFrom(reader, s, WAIT_FOREVER, &bytes).code, PREFIX);
    EXPECT_EQ(bytes, "\x1b[1;5A");
    EXPECT_EQ(decodeFrom(reader, s, WAIT_FOREVER, &bytes).code, 'x');
    EXPECT_EQ(bytes, "x");
    EXPECT_EQ(decodeFrom(reader, s, WAIT_FOREVER, &bytes).code, ESCAPE);
    EXPECT_EQ(bytes, "\x1b");
    EXPECT_EQ(decodeFrom(reader, s, WAIT_FOREVER, &bytes).code, 'y');
    // A key that cuts an answer short has its own bytes, not the answer's,
    // and so has one that begins with the ESC that cut it.
    for (const auto& [input, key] :
         {std::pair<const char*, const char*>{"\x1b]11;rg\x1b[Aq", "\x1b[A"},
          {"\x1b]11;rg\rq", "\r"},
          {"\x1b[?6;\x1bOBq", "\x1bOB"}}) {
        ByteScript cut = script({input});
        EXPECT_EQ(decodeFrom(reader, cut, WAIT_FOREVER, &bytes).what, Decoded::KEY) << input;
        EXPECT_EQ(bytes, key) << input;
        EXPECT_EQ(decodeFrom(reader, cut, WAIT_FOREVER, &bytes).code, 'q') << input;
    }
}

// A console's own key read gives a cursor key as its two codes: the prefix
// byte takes the next one as its code, and an ESC there still begins an
// answer, taken out whole.
TEST(KeyDecoder, FromAConsolesKeyReadAPrefixByteTakesItsCode) {
    ByteScript s = script({"\xe0H", "\x1b]11;rgb:0/0/0\x07", std::string(1, '\0') + "Ma"});
    KeyReader reader;
    reader.decoder.pairsFromSource = true;
    std::vector<int> codes;
    std::vector<std::string> replies;
    for (int i = 0; i < 16 && (codes.empty() || codes.back() != ENDED); ++i) {
        codes.push_back(recorded(decodeFrom(reader, s), reader, replies));
    }
    expectCodes(codes, {PREFIX, UP, BACKGROUND, 0, RIGHT, 'a'});
}

TEST(KeyDecoder, StaysEndedAfterTheEnd) {
    for (const char* input : {"", "\x1b", "\x1b[1"}) {
        ByteScript s = script({input});
        KeyReader reader;
        Decoded what = Decoded::KEY;
        for (int i = 0; i < 8 && what != Decoded::ENDED; ++i) what = decodeFrom(reader, s).what;
        ASSERT_EQ(what, Decoded::ENDED) << input;
        EXPECT_EQ(decodeFrom(reader, s).what, Decoded::ENDED) << input;
    }
}

}  // namespace
