#pragma once
// A desktop session recorded as a replay (--record FILE, --record-session): set up before
// the application starts, so that huedrop-headless --replay plays it to the same result.
//  - the game's seed is fixed (from the wall clock at the start) and written in the header;
//  - the engine clock is a virtual one that starts at the whole second the session began
//    and moves exactly 1/60 s with every frame the desktop steps (the loop steps fixed
//    frames while recording: main.cpp);
//  - the store is a fresh one in a temporary folder, removed at the end, because a replay
//    starts from a fresh install; local time is UTC, as in the headless replay;
//  - the language is pinned to the one the game gets.
#include <memory>
#include <string>

#include "ReplayRecorder.h"

namespace engine {
class VirtualClock;
}

namespace hosts {

class DesktopRecording {
public:
    DesktopRecording();
    ~DesktopRecording();  // back to the system clock, the temporary store removed
    DesktopRecording(const DesktopRecording&) = delete;
    DesktopRecording& operator=(const DesktopRecording&) = delete;

    // The file a --record-session goes to: DATA/replays/replay-YYYYMMDD-HHMMSS.txt.
    static std::string sessionPath(const std::string& dataDir);

    // Fixes seed, clock, time zone and language, makes the fresh store and opens the file;
    // call after the files are configured and before the application runs. False with a
    // message when the file or the store folder cannot be made.
    bool begin(const std::string& path, int frameWidth, int frameHeight, std::string& error);
    const std::string& storeDir() const { return storeDir_; }
    const std::string& path() const { return path_; }

    ReplayRecorder& recorder() { return recorder_; }
    // One fixed frame is about to be stepped: the virtual clock moves 1/60 s.
    void advanceClock();
    // After the frame: the recorder learns the count.
    void frameStepped() { recorder_.setFrame(++frames_); }
    unsigned frames() const { return frames_; }

private:
    ReplayRecorder recorder_;
    std::unique_ptr<engine::VirtualClock> clock_;
    std::string storeDir_;
    std::string path_;
    unsigned frames_ = 0;
};

}  // namespace hosts
