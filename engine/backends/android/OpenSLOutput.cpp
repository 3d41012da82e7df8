// The OpenSL ES player device of the Android audio backend. Built by the NDK build only
// (these machines have no OpenSL ES headers): the logic above it, AndroidAudio, is what
// the desktop tests cover. One OpenSL audio player per sound, reading the file through
// a file descriptor (the resources are an extracted folder on the device), decoding
// whatever the platform decodes (MP3 included), all players on one output mix.
#ifdef __ANDROID__

#include <SLES/OpenSLES.h>
#include <SLES/OpenSLES_Android.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "engine/AndroidAudio.h"

namespace engine {

namespace {

struct Player {
    SLObjectItf object = nullptr;
    SLPlayItf play = nullptr;
    SLVolumeItf volume = nullptr;
    int fd = -1;
    // Set on OpenSL's callback thread when a one-shot sound reaches its end.
    std::atomic<bool> finished{false};
};

void SLAPIENTRY onPlayEvent(SLPlayItf, void* context, SLuint32 event) {
    if (event & SL_PLAYEVENT_HEADATEND) static_cast<Player*>(context)->finished.store(true);
}

class OpenSLOutput : public AudioOutput {
public:
    ~OpenSLOutput() override {
        players_.clear();  // each player is destroyed before the mix and the engine
        if (mix_) (*mix_)->Destroy(mix_);
        if (engineObject_) (*engineObject_)->Destroy(engineObject_);
    }

    bool open() {
        if (slCreateEngine(&engineObject_, 0, nullptr, 0, nullptr, nullptr) != SL_RESULT_SUCCESS) return false;
        if ((*engineObject_)->Realize(engineObject_, SL_BOOLEAN_FALSE) != SL_RESULT_SUCCESS) return false;
        if ((*engineObject_)->GetInterface(engineObject_, SL_IID_ENGINE, &engine_) != SL_RESULT_SUCCESS) return false;
        if ((*engine_)->CreateOutputMix(engine_, &mix_, 0, nullptr, nullptr) != SL_RESULT_SUCCESS) return false;
        return (*mix_)->Realize(mix_, SL_BOOLEAN_FALSE) == SL_RESULT_SUCCESS;
    }

    int createPlayer(const std::string& fullPath, bool loop) override {
        auto player = std::unique_ptr<Player, PlayerDeleter>(new Player());
        player->fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (player->fd < 0) return 0;
        SLDataLocator_AndroidFD fileLocator = {SL_DATALOCATOR_ANDROIDFD, player->fd, 0,
                                               SL_DATALOCATOR_ANDROIDFD_USE_FILE_SIZE};
        SLDataFormat_MIME format = {SL_DATAFORMAT_MIME, nullptr, SL_CONTAINERTYPE_UNSPECIFIED};
        SLDataSource source = {&fileLocator, &format};
        SLDataLocator_OutputMix mixLocator = {SL_DATALOCATOR_OUTPUTMIX, mix_};
        SLDataSink sink = {&mixLocator, nullptr};
        const SLInterfaceID ids[2] = {SL_IID_SEEK, SL_IID_VOLUME};
        const SLboolean required[2] = {SL_BOOLEAN_TRUE, SL_BOOLEAN_TRUE};
        if ((*engine_)->CreateAudioPlayer(engine_, &player->object, &source, &sink, 2, ids, required) !=
            SL_RESULT_SUCCESS) {
            player->object = nullptr;
            return 0;
        }
        SLObjectItf object = player->object;
        SLSeekItf seek = nullptr;
        if ((*object)->Realize(object, SL_BOOLEAN_FALSE) != SL_RESULT_SUCCESS ||
            (*object)->GetInterface(object, SL_IID_PLAY, &player->play) != SL_RESULT_SUCCESS ||
            (*object)->GetInterface(object, SL_IID_VOLUME, &player->volume) != SL_RESULT_SUCCESS ||
            (*object)->GetInterface(object, SL_IID_SEEK, &seek) != SL_RESULT_SUCCESS)
            return 0;
        if (loop) (*seek)->SetLoop(seek, SL_BOOLEAN_TRUE, 0, SL_TIME_UNKNOWN);
        (*player->play)->RegisterCallback(player->play, onPlayEvent, player.get());
        (*player->play)->SetCallbackEventsMask(player->play, SL_PLAYEVENT_HEADATEND);
        const int id = ++lastId_;
        players_[id] = std::move(player);
        return id;
    }

    void destroyPlayer(int id) override { players_.erase(id); }

    void play(int id) override { setState(id, SL_PLAYSTATE_PLAYING); }
    void pause(int id) override { setState(id, SL_PLAYSTATE_PAUSED); }
    void stop(int id) override { setState(id, SL_PLAYSTATE_STOPPED); }  // stopped rewinds

    void setVolume(int id, float volume) override {
        if (Player* p = find(id)) (*p->volume)->SetVolumeLevel(p->volume, static_cast<SLmillibel>(volumeToMillibel(volume)));
    }

    bool isFinished(int id) override {
        Player* p = find(id);
        return !p || p->finished.load();
    }

private:
    struct PlayerDeleter {
        void operator()(Player* p) const {
            if (p->object) (*p->object)->Destroy(p->object);  // waits for its callbacks to end
            if (p->fd >= 0) ::close(p->fd);
            delete p;
        }
    };

    Player* find(int id) {
        auto it = players_.find(id);
        return it == players_.end() ? nullptr : it->second.get();
    }

    void setState(int id, SLuint32 state) {
        Player* p = find(id);
        if (!p) return;
        if (state == SL_PLAYSTATE_PLAYING || state == SL_PLAYSTATE_STOPPED) p->finished.store(false);
        (*p->play)->SetPlayState(p->play, state);
    }

    SLObjectItf engineObject_ = nullptr;
    SLEngineItf engine_ = nullptr;
    SLObjectItf mix_ = nullptr;
    std::map<int, std::unique_ptr<Player, PlayerDeleter>> players_;
    int lastId_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> createOpenSLOutput() {
    auto output = std::make_unique<OpenSLOutput>();
    if (!output->open()) return nullptr;
    return output;
}

}  // namespace engine

#endif  // __ANDROID__
