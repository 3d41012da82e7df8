/*
 * Turns replay text into a Replay and back, one record a line. Reading goes through a Parser that
 * lives for one call: nextLine cuts a line, checkBytes and splitWords vet it, and run hands its
 * words to headerLine until the five header lines are done, then to eventLine, and to endLine for
 * the closing record. The first fault writes the shared error string, which also stops nextLine.
 * The format functions write the same shapes, so a change to a record must be made on both sides.
 */
#include "ReplayFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace hosts {

namespace {

using Kind = ReplayEvent::Kind;

struct KindName {
    const char* name;
    Kind kind;
};
// Used in both directions: eventLine looks up a word, replayKindName looks up a kind. A kind
// without a row here would be written as "?", which the parser refuses.
constexpr KindName kKinds[] = {{"down", Kind::Down},
                               {"move", Kind::Move},
                               {"up", Kind::Up},
                               {"cancel", Kind::Cancel},
                               {"back", Kind::Back},
                               {"background", Kind::Background},
                               {"foreground", Kind::Foreground},
                               {"resize", Kind::Resize}};

// Asked by the reader and the writer alike, so both agree on which events carry an id and a point.
bool isTouch(Kind kind) { return kind == Kind::Down || kind == Kind::Move || kind == Kind::Up || kind == Kind::Cancel; }

// One line split at single spaces (no empty words, no leading or trailing space). A line
// has at most kReplayMaxLineBytes, so at most half as many words.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::size_t start = 0;
    // The test is <= so that a trailing space is caught: for "up " the second round starts at 3,
    // the line's size, finds an empty word and fails. An empty line fails too, but run skips those
    // before it gets here.
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string::npos ? line.size() : space;
        if (end == start) return false;
        words.push_back(line.substr(start, end - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// Emscripten's C++ library has no floating-point from_chars / to_chars: the C library's
// conversions (the "C" locale is the only one there) stand in for them.
template <typename F>
bool parseFloating(const std::string& word, F& value) {
    if (word.empty() || word[0] == '+' || word[0] == ' ') return false;
    char* end = nullptr;
    // strtod takes a leading plus sign and leading blanks where from_chars takes neither, so the
    // test above is what keeps both builds accepting the same words.
    value = F(std::strtod(word.c_str(), &end));
    return end == word.c_str() + word.size();
}
// Plain overloads win over the template below for float and double, so only whole numbers reach
// from_chars in this build.
bool parseWhole(const std::string& word, float& value) { return parseFloating(word, value); }
bool parseWhole(const std::string& word, double& value) { return parseFloating(word, value); }
#endif

template <typename T>
bool parseWhole(const std::string& word, T& value) {
    if (word.empty() || word[0] == '+' || word[0] == ' ') return false;
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    // Both tests are needed: ec reports a word that is no number or does not fit T, and ptr shows
    // whether the whole word was used. "12x" parses as 12 but stops one character early, so it is
    // refused.
    return result.ec == std::errc() && result.ptr == end;
}

// Accepts one spelling only: "0" and "7" pass, "007" does not. A minus sign fails because
// from_chars does not take one for unsigned types, and 4294967296 fails as out of range instead of
// wrapping to 0.
bool parseUnsigned(const std::string& word, std::uint32_t max, std::uint32_t& value) {
    if (word.size() > 1 && word[0] == '0') return false;  // one spelling a number
    return parseWhole(word, value) && value <= max;
}

bool parseCoordinate(const std::string& word, float& value) {
    // from_chars also takes "inf", "nan" and exponents; a coordinate is a plain decimal.
    for (char c : word)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    // The character test still lets "1-2" and "1.2.3" through; they fail here because parseWhole
    // must use up the whole word.
    return parseWhole(word, value) && std::isfinite(value) && std::fabs(value) <= kReplayMaxCoordinate;
}

bool languageChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '@';
}

// The shortest decimal that reads back to the same value, without an exponent.
std::string formatFloat(double value, bool asFloat) {
    // Fixed notation can be long: the largest double has 309 digits before the point, so a buffer
    // sized for ordinary numbers would not do.
    char buf[400];
#ifdef __EMSCRIPTEN__
    // Adds decimals until the text reads back to the same value: 2.5 gives "2" first, which reads
    // back as 2, then "2.5", which matches. The limit of 40 ends the loop for values that never
    // match, such as NaN, which is unequal even to itself.
    for (int digits = 0;; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, value);
        const double back = asFloat ? double(std::strtof(buf, nullptr)) : std::strtod(buf, nullptr);
        if (back == (asFloat ? double(static_cast<float>(value)) : value) || digits >= 40) return buf;
    }
#else
    // A float widened to double would print its rounding tail: 0.1f is about 0.10000000149 as a
    // double. Narrowing it again first gives "0.1", the shortest text for the float.
    const auto result = asFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::fixed)
                                : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
#endif
}

class Parser {
public:
    Parser(const std::string& text, Replay& out, std::string& error) : text_(text), out_(out), error_(error) {}

    bool run() {
        // The caller's object is reset and then filled in place, so after a failed parse it holds
        // the records read before the fault and must not be used.
        out_ = Replay();
        if (text_.size() > kReplayMaxBytes) return fail(0, "the file is larger than " + std::to_string(kReplayMaxBytes) + " bytes");
        std::string line;
        std::vector<std::string> words;
        bool ended = false;
        while (nextLine(line)) {
            if (!checkBytes(line)) return false;
            if (line.empty() || line[0] == '#') {
                if (lineNo_ <= 1) return fail(lineNo_, "not a replay: the first line must be \"huedrop-replay 1\"");
                continue;
            }
            if (ended) return fail(lineNo_, "text after the end line");
            if (!splitWords(line, words)) return fail(lineNo_, "words must be separated by single spaces");
            if (!headerDone()) {
                if (!headerLine(words)) return false;
                continue;
            }
            // No clash with an event is possible, as an event line starts with a frame number.
            if (words[0] == "end") {
                if (!endLine(words)) return false;
                ended = true;
                continue;
            }
            if (!eventLine(words)) return false;
        }
        // nextLine returns false both at the end of the text and on a line that is too long.
        // Without this test the second case would have its message replaced by one about a missing
        // header or end line.
        if (!error_.empty()) return false;
        if (!headerDone()) return fail(lineNo_ + 1, std::string("the header ends early: \"") + kHeaderKeys[headerLines_] + "\" is missing");
        if (!ended) return fail(lineNo_ + 1, "no \"end FRAME\" line: the recording is cut short");
        return true;
    }

private:
    static constexpr const char* kHeaderKeys[] = {"huedrop-replay", "seed", "clock", "size", "lang"};
    // Must equal the number of entries in kHeaderKeys: headerLines_ counts up to it and indexes
    // that array, in headerLine and in run's message about a missing line.
    static constexpr int kHeaderCount = 5;

    bool fail(std::size_t line, const std::string& what) {
        error_ = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    // The next line without its newline (and a trailing CR). A line longer than the limit
    // is a fault before it is copied.
    bool nextLine(std::string& line) {
        // pos_ can be one past the size, because a last line without a newline is treated as if
        // one followed it; hence >= and not ==.
        if (pos_ >= text_.size() || !error_.empty()) return false;
        ++lineNo_;
        std::size_t newline = text_.find('\n', pos_);
        if (newline == std::string::npos) newline = text_.size();
        std::size_t length = newline - pos_;
        // Done before the length test, so a line of exactly 200 bytes is accepted with CRLF
        // endings too. The length > 0 guard keeps an empty line from looking at the byte before
        // it.
        if (length > 0 && text_[pos_ + length - 1] == '\r') --length;
        if (length > kReplayMaxLineBytes) {
            fail(lineNo_, "the line is longer than " + std::to_string(kReplayMaxLineBytes) + " bytes");
            return false;
        }
        line.assign(text_, pos_, length);
        pos_ = newline + 1;
        return true;
    }

    bool checkBytes(const std::string& line) {
        for (unsigned char c : line) {
            if (c == 0) return fail(lineNo_, "a NUL byte");
            if (c < 0x20 || c > 0x7e) return fail(lineNo_, "a byte that is not printable ASCII");
        }
        return true;
    }

    bool headerDone() const { return headerLines_ == kHeaderCount; }

    bool headerLine(const std::vector<std::string>& w) {
        // The header has one fixed order: the count of lines read so far picks the only key
        // accepted next, so a repeated or swapped key is a fault.
        const std::string expected = kHeaderKeys[headerLines_];
        if (w[0] != expected) {
            if (headerLines_ == 0) return fail(lineNo_, "not a replay: the first line must be \"huedrop-replay 1\"");
            return fail(lineNo_, "expected the header line \"" + expected + "\", found \"" + w[0] + "\"");
        }
        ReplayHeader& h = out_.header;
        // The count includes the key itself: "size 640 1136" is three words, the other header
        // lines are two.
        const std::size_t wanted = expected == "size" ? 3 : 2;
        if (w.size() != wanted) return fail(lineNo_, "\"" + expected + "\" takes " + std::to_string(wanted - 1) + " value(s)");
        if (expected == "huedrop-replay") {
            std::uint32_t version = 0;
            if (!parseUnsigned(w[1], 1000, version)) return fail(lineNo_, "bad format version \"" + w[1] + "\"");
            // Checked on the first line, so a file in another version is refused by its number
            // before its other lines are judged by this version's rules.
            if (version != kReplayVersion)
                return fail(lineNo_, "format version " + w[1] + " is not known (this program reads version " +
                                         std::to_string(kReplayVersion) + ")");
            h.version = static_cast<int>(version);
        } else if (expected == "seed") {
            if (!parseUnsigned(w[1], 0xffffffffu, h.seed)) return fail(lineNo_, "bad seed \"" + w[1] + "\" (0 to 4294967295)");
        } else if (expected == "clock") {
            for (char c : w[1])
                if (!((c >= '0' && c <= '9') || c == '.')) return fail(lineNo_, "bad clock \"" + w[1] + "\"");
            // Digits and dots alone got past the loop, so a sign or an exponent is already out;
            // parseWhole still refuses "1.2.3". The upper bound itself is not accepted.
            if (!parseWhole(w[1], h.clockStart) || !(h.clockStart >= 0 && h.clockStart < kReplayMaxClock))
                return fail(lineNo_, "bad clock \"" + w[1] + "\" (seconds since the epoch, below 1e11)");
        } else if (expected == "size") {
            std::uint32_t width = 0, height = 0;
            if (!parseUnsigned(w[1], kReplayMaxFrameSide, width) || !parseUnsigned(w[2], kReplayMaxFrameSide, height) ||
                width == 0 || height == 0)
                return fail(lineNo_, "bad frame size (width and height from 1 to " + std::to_string(kReplayMaxFrameSide) + ")");
            h.width = static_cast<int>(width);
            h.height = static_cast<int>(height);
        } else {  // lang
            // Reached by every key that has no branch of its own, so a new entry in kHeaderKeys
            // needs a branch above or it would be stored as the language.
            if (w[1].size() > kReplayMaxLanguage) return fail(lineNo_, "the language code is too long");
            for (char c : w[1])
                if (!languageChar(c)) return fail(lineNo_, "bad language code \"" + w[1] + "\"");
            h.language = w[1];
        }
        ++headerLines_;
        return true;
    }

    bool frameWord(const std::string& word, std::uint32_t& frame) {
        if (!parseUnsigned(word, kReplayMaxFrame, frame))
            return fail(lineNo_, "bad frame number \"" + word + "\" (0 to " + std::to_string(kReplayMaxFrame) + ")");
        if (frame < lastFrame_)
            return fail(lineNo_, "frame " + word + " comes after frame " + std::to_string(lastFrame_) + ": frames go backwards");
        // Shared by events and the end line, which is how endFrame is kept at or after the last
        // event. Equal frames pass, since several events can fall on one frame.
        lastFrame_ = frame;
        return true;
    }

    bool eventLine(const std::vector<std::string>& w) {
        ReplayEvent e;
        if (!frameWord(w[0], e.frame)) return false;
        if (w.size() < 2) return fail(lineNo_, "an event needs a kind after its frame");
        const KindName* found = nullptr;
        for (const KindName& k : kKinds)
            if (w[1] == k.name) found = &k;
        if (!found) return fail(lineNo_, "unknown event \"" + w[1] + "\"");
        e.kind = found->kind;
        // Words on the line, counting frame and kind: "120 down 0 320.5 568" is five, "120 resize
        // 640 1136" is four, "120 back" is two. The message takes those two off again.
        const std::size_t wanted = isTouch(e.kind) ? 5 : e.kind == Kind::Resize ? 4 : 2;
        if (w.size() != wanted)
            return fail(lineNo_, "\"" + w[1] + "\" takes " + std::to_string(wanted - 2) + " value(s)");
        if (isTouch(e.kind)) {
            std::uint32_t id = 0;
            if (!parseUnsigned(w[2], kReplayMaxTouchId, id))
                return fail(lineNo_, "bad touch id \"" + w[2] + "\" (0 to " + std::to_string(kReplayMaxTouchId) + ")");
            e.id = static_cast<int>(id);
            if (!parseCoordinate(w[3], e.x) || !parseCoordinate(w[4], e.y))
                return fail(lineNo_, "bad touch point (finite numbers within " +
                                         std::to_string(static_cast<int>(kReplayMaxCoordinate)) + ")");
        } else if (e.kind == Kind::Resize) {
            std::uint32_t width = 0, height = 0;
            if (!parseUnsigned(w[2], kReplayMaxFrameSide, width) || !parseUnsigned(w[3], kReplayMaxFrameSide, height) ||
                width == 0 || height == 0)
                return fail(lineNo_, "bad frame size (width and height from 1 to " + std::to_string(kReplayMaxFrameSide) + ")");
            e.width = static_cast<int>(width);
            e.height = static_cast<int>(height);
        }
        // Tested before the event is added, so the list holds at most kReplayMaxEvents entries.
        if (out_.events.size() >= kReplayMaxEvents)
            return fail(lineNo_, "more than " + std::to_string(kReplayMaxEvents) + " events");
        out_.events.push_back(e);
        return true;
    }

    bool endLine(const std::vector<std::string>& w) {
        if (w.size() != 2) return fail(lineNo_, "\"end\" takes 1 value");
        return frameWord(w[1], out_.endFrame);
    }

    const std::string& text_;
    Replay& out_;
    std::string& error_;
    std::size_t pos_ = 0;
    std::size_t lineNo_ = 0;
    int headerLines_ = 0;
    std::uint32_t lastFrame_ = 0;
};

}  // namespace

const char* replayKindName(ReplayEvent::Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

bool parseReplay(const std::string& text, Replay& out, std::string& error) {
    // Parser takes a non-empty error as a fault already found, so a message left by an earlier
    // call would stop it before the first line.
    error.clear();
    return Parser(text, out, error).run();
}

bool loadReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // In pieces, so a file (or a pipe) larger than the limit is refused before it is held.
    std::string text;
    char piece[65536];
    while (in) {
        in.read(piece, sizeof piece);
        // The last read usually comes up short and sets the fail bit, yet its bytes are in the
        // buffer. Appending gcount() bytes before the loop tests the stream again keeps that tail.
        // The text grows past the limit by one piece at most.
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kReplayMaxBytes) {
            error = path + ": the file is larger than " + std::to_string(kReplayMaxBytes) + " bytes";
            return false;
        }
    }
    // Reaching the end also ends the loop; only bad() tells a real read error from it.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    if (!parseReplay(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string formatReplayHeader(const ReplayHeader& h) {
    // The lines must come in the order of kHeaderKeys. The version written is the one this code
    // writes, not h.version, and an empty language becomes "C" because the parser wants a value
    // after "lang".
    return "huedrop-replay " + std::to_string(kReplayVersion) + "\nseed " + std::to_string(h.seed) + "\nclock " +
           formatFloat(h.clockStart, false) + "\nsize " + std::to_string(h.width) + " " + std::to_string(h.height) +
           "\nlang " + (h.language.empty() ? std::string("C") : h.language) + "\n";
}

std::string formatReplayEvent(const ReplayEvent& e) {
    std::string line = std::to_string(e.frame) + " " + replayKindName(e.kind);
    if (isTouch(e.kind))
        line += " " + std::to_string(e.id) + " " + formatFloat(e.x, true) + " " + formatFloat(e.y, true);
    else if (e.kind == Kind::Resize)
        line += " " + std::to_string(e.width) + " " + std::to_string(e.height);
    return line + "\n";
}

std::string formatReplayEnd(std::uint32_t endFrame) { return "end " + std::to_string(endFrame) + "\n"; }

}  // namespace hosts
