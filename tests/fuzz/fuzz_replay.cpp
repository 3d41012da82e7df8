// The replay file (hosts/common/ReplayFormat): any bytes either parse into a replay that
// keeps every limit, or give an error that names its line. What parses is written out
// again and must read back to the same events.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ReplayFormat.h"
#include "ReplayRecorder.h"

// The trip is text to events, events through ReplayRecorder to new text, and that text to events
// again. The two event lists are compared, not the two texts, so input may be spelled differently
// from what the recorder writes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    hosts::Replay replay;
    std::string error;
    if (!hosts::parseReplay(text, replay, error)) {
        // With a start position of 0, rfind can match only at index 0, so this tests that the
        // message begins with "line ".
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    if (replay.events.size() > hosts::kReplayMaxEvents || replay.endFrame > hosts::kReplayMaxFrame) std::abort();
    hosts::ReplayRecorder recorder;
    recorder.openInMemory(replay.header);
    std::uint32_t last = 0;
    for (const hosts::ReplayEvent& e : replay.events) {
        // Frames may repeat but not go back, so several events can share one frame. Starting last
        // at 0 lets the first event fall on frame 0.
        if (e.frame < last || e.frame > replay.endFrame) std::abort();
        last = e.frame;
        // The event calls below take no frame, so the recorder must be told it first.
        recorder.setFrame(e.frame);
        using Kind = hosts::ReplayEvent::Kind;
        switch (e.kind) {
        case Kind::Back: recorder.back(); break;
        case Kind::Background: recorder.background(); break;
        case Kind::Foreground: recorder.foreground(); break;
        case Kind::Resize: recorder.resize(e.width, e.height); break;
        default: recorder.touch(e.kind, e.id, e.x, e.y); break;
        }
    }
    // The end may lie later than the last event, so it is set separately before finish().
    recorder.setFrame(replay.endFrame);
    recorder.finish();
    hosts::Replay again;
    if (!hosts::parseReplay(recorder.text(), again, error)) std::abort();
    if (again.events.size() != replay.events.size() || again.endFrame != replay.endFrame ||
        again.header.seed != replay.header.seed || again.header.clockStart != replay.header.clockStart)
        std::abort();
    for (size_t i = 0; i < again.events.size(); ++i) {
        const hosts::ReplayEvent& a = again.events[i];
        const hosts::ReplayEvent& b = replay.events[i];
        if (a.frame != b.frame || a.kind != b.kind || a.id != b.id || a.x != b.x || a.y != b.y || a.width != b.width ||
            a.height != b.height)
            std::abort();
    }
    return 0;
}
