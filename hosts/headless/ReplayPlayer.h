#pragma once
// Plays a recorded session (ReplayFormat.h) on the headless host, frame for frame: the
// header decides the host's frame size, seed, virtual clock start and language; every
// event is given after exactly as many frames as it was recorded after.
//
//   hosts::Replay replay;  std::string error;
//   if (!hosts::loadReplayFile(path, replay, error)) ...            // "path: line N: ..."
//   hosts::HeadlessHost host(hosts::replayOptions(replay.header));
//   host.start(createApplication());
//   hosts::ReplayOutcome outcome = hosts::playReplay(host, replay);
//   std::cout << hosts::replaySummary(outcome) << "\n";
#include <cstdint>
#include <string>

#include "AppFactory.h"
#include "HeadlessHost.h"
#include "ReplayFormat.h"
#include "ReplaySummary.h"

namespace hosts {

// The host options a replay asks for, over the given ones (assets folder and the like).
// The store starts fresh: a replay is only exact from the state it was recorded from.
HeadlessOptions replayOptions(const ReplayHeader& header, HeadlessOptions base = HeadlessOptions());
// The header that makes a recording of a host with these options replayable. The options
// must fix the game's seed (fixGameSeed) and use the virtual clock; the language is the
// one the game gets (the device's when the options name none).
ReplayHeader recordingHeader(const HeadlessOptions& options);

// Steps and gives the input; stops early when the game ends.
ReplayOutcome playReplay(HeadlessHost& host, const Replay& replay);
// What the host shows now, as the summary reports it.
ReplayOutcome currentOutcome(HeadlessHost& host);

}  // namespace hosts
