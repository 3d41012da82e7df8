/*
 * Prepares a process so that its run can be replayed. begin() makes a temporary store, opens the
 * replay file with its header, and then switches the global clock, random seeds, time zone,
 * language and writable path. While recording, advanceClock() goes before each step and
 * frameStepped() after it. The destructor finishes the recorder and releases the clock and the
 * fixed seed before deleting the store.
 */
#include "DesktopRecording.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"

namespace hosts {

namespace {
// The same frame as the headless host's: float 1/60, as the clock there moves.
constexpr float kFrameSeconds = 1.0f / 60.0f;

std::string makeTempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/huedrop-recording-XXXXXX";
    // mkdtemp() rewrites the trailing X's in place, so it needs a writable, null-terminated copy.
    // An empty result means no folder was made.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return {};
    return std::string(buf.data()) + "/";
}
}  // namespace

DesktopRecording::DesktopRecording() = default;

DesktopRecording::~DesktopRecording() {
    recorder_.finish();
    // The engine was given a raw pointer to clock_, which is freed after this body, so it has to
    // be dropped here.
    if (clock_) engine::Clock::setCurrent(nullptr);
    engine::clearFixedRandomSeed();
    if (!storeDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(storeDir_, ignored);
    }
}

std::string DesktopRecording::sessionPath(const std::string& dataDir) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "replay-%Y%m%d-%H%M%S.txt", &local);
    return (std::filesystem::path(dataDir) / "replays" / name).string();
}

bool DesktopRecording::begin(const std::string& path, int frameWidth, int frameHeight, std::string& error) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    storeDir_ = makeTempDir();
    if (storeDir_.empty()) {
        error = "cannot make a folder for the recording's fresh store";
        return false;
    }

    const double start = static_cast<double>(std::time(nullptr));
    ReplayHeader header;
    header.seed = static_cast<std::uint32_t>(start);
    header.clockStart = start;
    header.width = frameWidth;
    header.height = frameHeight;
    header.language = engine::getDeviceLanguage();
    if (header.language.empty()) header.language = "C";
    // Global state changes only once the file is open: a false return leaves clock, seeds and zone
    // as they were, and the destructor still removes the folder.
    if (!recorder_.open(path, header, error)) return false;
    path_ = path;

    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    engine::setLanguageOverride(header.language);
    engine::FileUtils::getInstance()->setWritablePath(storeDir_);
    clock_.reset(new engine::VirtualClock(header.clockStart));
    engine::Clock::setCurrent(clock_.get());
    std::srand(header.seed);
    engine::setFixedRandomSeed(header.seed);
    return true;
}

void DesktopRecording::advanceClock() {
    if (clock_) clock_->advance(kFrameSeconds);
}

}  // namespace hosts
