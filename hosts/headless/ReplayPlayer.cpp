/*
 * Turns a replay header into host options and back, and plays a recorded session on a host that
 * has already started. Playing steps the host up to each event's frame, gives the event, then
 * steps on to the recorded end. Frame counts come from the host and the end of the game from the
 * shared director.
 */
#include "ReplayPlayer.h"

#include "engine/Device.h"
#include "engine/Director.h"

namespace hosts {

HeadlessOptions replayOptions(const ReplayHeader& header, HeadlessOptions base) {
    base.width = header.width;
    base.height = header.height;
    base.seed = header.seed;
    base.seedRandom = true;
    base.fixGameSeed = true;
    base.virtualClock = true;
    base.clockStart = header.clockStart;
    base.language = header.language;
    base.writableDir.clear();
    return base;
}

ReplayHeader recordingHeader(const HeadlessOptions& options) {
    ReplayHeader header;
    header.seed = options.seed;
    header.clockStart = options.clockStart;
    header.width = options.width;
    header.height = options.height;
    header.language = options.language.empty() ? engine::getDeviceLanguage() : options.language;
    // An empty language in the options means no override, so a replay would take the language of
    // the machine it runs on. The header therefore always names one.
    if (header.language.empty()) header.language = "C";
    return header;
}

ReplayOutcome currentOutcome(HeadlessHost& host) {
    return outcomeAfter(host.frameCount(), engine::Director::getInstance()->isEnded());
}

ReplayOutcome playReplay(HeadlessHost& host, const Replay& replay) {
    using Kind = ReplayEvent::Kind;
    engine::Director* director = engine::Director::getInstance();
    // Counts from the host's own total: with the host at frame 120, an event at 120 steps nothing,
    // so events of one frame follow each other directly.
    auto stepTo = [&](std::uint32_t frame) {
        while (host.frameCount() < frame && !director->isEnded()) host.frames(1);
    };
    for (const ReplayEvent& e : replay.events) {
        stepTo(e.frame);
        if (director->isEnded()) break;
        switch (e.kind) {
        case Kind::Down: host.touchDown(e.x, e.y, e.id); break;
        case Kind::Move: host.touchMove(e.x, e.y, e.id); break;
        case Kind::Up: host.touchUp(e.x, e.y, e.id); break;
        case Kind::Cancel: host.touchCancel(e.x, e.y, e.id); break;
        case Kind::Back: host.back(); break;
        case Kind::Background: host.background(); break;
        case Kind::Foreground: host.foreground(); break;
        case Kind::Resize: host.resize(e.width, e.height); break;
        }
    }
    stepTo(replay.endFrame);
    return currentOutcome(host);
}

}  // namespace hosts
