/*
 * Records input as replay text, in memory and, after open, in a file as well. open and
 * openInMemory start a session, each event is stamped with the frame last given to setFrame, and
 * finish adds the end line. Values are clamped to the limits of the format so that the parser
 * accepts them back. A failed write is remembered and reported by finish, not by the event calls.
 */
#include "ReplayRecorder.h"

#include <algorithm>

namespace hosts {

// The result is lost here, so a caller who wants to know of a failed write has to call finish
// itself.
ReplayRecorder::~ReplayRecorder() { finish(); }

bool ReplayRecorder::open(const std::string& path, const ReplayHeader& header, std::string& error) {
    // Ends a recording still in progress, so its end line is written and its file closed before
    // file_ is replaced.
    finish();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write the replay " + path;
        return false;
    }
    openInMemory(header);
    if (failed_) {
        error = "cannot write the replay " + path;
        finish();
        return false;
    }
    return true;
}

void ReplayRecorder::openInMemory(const ReplayHeader& header) {
    open_ = true;
    failed_ = false;
    frame_ = 0;
    events_ = 0;
    text_.clear();
    write(formatReplayHeader(header));
}

void ReplayRecorder::touch(ReplayEvent::Kind kind, int id, float x, float y) {
    ReplayEvent e;
    e.kind = kind;
    e.id = std::clamp(id, 0, kReplayMaxTouchId);
    // A pointer far outside the window is still outside it within the format's range.
    e.x = std::clamp(x, -kReplayMaxCoordinate, kReplayMaxCoordinate);
    // For example, y = 250000 is recorded as 100000, the largest value parseCoordinate accepts.
    e.y = std::clamp(y, -kReplayMaxCoordinate, kReplayMaxCoordinate);
    e.frame = frame_;
    if (!open_ || events_ >= kReplayMaxEvents || frame_ > kReplayMaxFrame) return;
    ++events_;
    write(formatReplayEvent(e));
}

void ReplayRecorder::resize(int width, int height) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Resize;
    e.width = std::clamp(width, 1, kReplayMaxFrameSide);
    e.height = std::clamp(height, 1, kReplayMaxFrameSide);
    e.frame = frame_;
    if (!open_ || events_ >= kReplayMaxEvents || frame_ > kReplayMaxFrame) return;
    ++events_;
    write(formatReplayEvent(e));
}

void ReplayRecorder::simple(ReplayEvent::Kind kind) {
    ReplayEvent e;
    e.kind = kind;
    e.frame = frame_;
    if (!open_ || events_ >= kReplayMaxEvents || frame_ > kReplayMaxFrame) return;
    ++events_;
    write(formatReplayEvent(e));
}

void ReplayRecorder::write(const std::string& line) {
    text_ += line;
    if (!file_) return;
    // Flushed after each line, so the text has left the program's own buffer if it crashes later.
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) failed_ = true;
}

bool ReplayRecorder::finish() {
    // A second call, or the destructor after finish, writes nothing and repeats the earlier
    // result.
    if (!open_) return !failed_;
    write(formatReplayEnd(std::min(frame_, kReplayMaxFrame)));
    open_ = false;
    if (file_ && std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace hosts
