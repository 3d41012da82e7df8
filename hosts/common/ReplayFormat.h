#pragma once
// A recorded session: the facts that make it replayable (seed, virtual clock start,
// frame size, language) and its input with frame numbers. Text format, one record a
// line, documented in docs/replay.md. Plain code, no engine: both hosts and the fuzz
// target use it.
//
// Parsing is strict and bounded: every line, number and count has a limit, and the first
// fault ends the parse with "line N: what is wrong". Numbers are read and written with
// std::from_chars / std::to_chars (no locale, exact round trip of floats), so a file
// means the same on every machine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hosts {

constexpr int kReplayVersion = 1;
constexpr std::size_t kReplayMaxBytes = 32u << 20;     // the whole file
constexpr std::size_t kReplayMaxLineBytes = 200;       // one line, without its newline
constexpr std::size_t kReplayMaxEvents = 1000000;      // input records
constexpr std::uint32_t kReplayMaxFrame = 10000000;   // 46 hours at 60 frames a second
constexpr int kReplayMaxFrameSide = 4096;              // frame width and height in pixels
constexpr int kReplayMaxTouchId = 63;
constexpr float kReplayMaxCoordinate = 100000.0f;      // |x|, |y| in design units
constexpr double kReplayMaxClock = 1e11;               // seconds since the epoch
constexpr std::size_t kReplayMaxLanguage = 16;

struct ReplayHeader {
    int version = kReplayVersion;
    std::uint32_t seed = 1;
    double clockStart = 0;
    int width = 640;
    int height = 1136;
    std::string language;  // as the game got it, e.g. "en_US"
};

struct ReplayEvent {
    enum class Kind { Down, Move, Up, Cancel, Back, Background, Foreground, Resize };
    std::uint32_t frame = 0;  // frames stepped before the event
    Kind kind = Kind::Back;
    int id = 0;          // touches
    float x = 0, y = 0;  // touches: design coordinates, y up
    int width = 0, height = 0;  // resize: the new frame size in pixels
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayEvent> events;  // frames never go backwards
    std::uint32_t endFrame = 0;       // frames stepped in all; >= the last event's frame
};

// False with "line N: ..." in error when the text is not a whole, valid replay.
bool parseReplay(const std::string& text, Replay& out, std::string& error);
// Reads at most kReplayMaxBytes of the file, then parses it.
bool loadReplayFile(const std::string& path, Replay& out, std::string& error);

// The lines of the format, each with its newline.
std::string formatReplayHeader(const ReplayHeader& header);
std::string formatReplayEvent(const ReplayEvent& event);
std::string formatReplayEnd(std::uint32_t endFrame);

const char* replayKindName(ReplayEvent::Kind kind);

}  // namespace hosts
