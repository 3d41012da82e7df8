#pragma once
// Writes a session's input as a replay (ReplayFormat.h): the header when it opens, one
// line per event with the number of frames stepped before it, "end FRAME" when it
// finishes. Every line reaches the file at once, so a session that crashes still leaves
// its input behind (add the end line by hand to replay it; docs/replay.md).
// The host tells it the frame count after every frame it steps (setFrame).
#include <cstdint>
#include <cstdio>
#include <string>

#include "ReplayFormat.h"

namespace hosts {

class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // To a file (created or emptied); false with a message when it cannot be written.
    bool open(const std::string& path, const ReplayHeader& header, std::string& error);
    // Into memory only (text()), for tests.
    void openInMemory(const ReplayHeader& header);
    bool isOpen() const { return open_; }

    void setFrame(std::uint32_t framesStepped) { frame_ = framesStepped; }
    std::uint32_t frame() const { return frame_; }

    void touch(ReplayEvent::Kind kind, int id, float x, float y);
    void back() { simple(ReplayEvent::Kind::Back); }
    void background() { simple(ReplayEvent::Kind::Background); }
    void foreground() { simple(ReplayEvent::Kind::Foreground); }
    void resize(int width, int height);

    // Writes the end line at the current frame and closes the file. False when a write
    // failed at any point (the disk filled up).
    bool finish();
    const std::string& text() const { return text_; }

private:
    void simple(ReplayEvent::Kind kind);
    void write(const std::string& line);

    std::FILE* file_ = nullptr;
    bool open_ = false;
    bool failed_ = false;
    std::uint32_t frame_ = 0;
    std::size_t events_ = 0;
    std::string text_;
};

}  // namespace hosts
