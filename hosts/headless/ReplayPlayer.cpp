#include "ReplayPlayer.h"

#include "GridHash.h"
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
    if (header.language.empty()) header.language = "C";
    return header;
}

ReplayOutcome currentOutcome(HeadlessHost& host) {
    ReplayOutcome outcome;
    outcome.frames = host.frameCount();
    outcome.gameEnded = engine::Director::getInstance()->isEnded();
    outcome.playScreen = !outcome.gameEnded && summariseRunningGame(outcome.game);
    return outcome;
}

ReplayOutcome playReplay(HeadlessHost& host, const Replay& replay) {
    using Kind = ReplayEvent::Kind;
    engine::Director* director = engine::Director::getInstance();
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

std::string replaySummary(const ReplayOutcome& o) {
    std::string text = "replay: frames " + std::to_string(o.frames);
    if (o.gameEnded) return text + ", the game ended";
    if (!o.playScreen) return text + ", no play screen";
    return text + ", level " + std::to_string(o.game.level) + ", score " + std::to_string(o.game.score) + ", grid " +
           hashText(o.game.gridHash);
}

}  // namespace hosts
