/*
 * Plays music and effects in a browser through Web Audio. The C++ methods load a file once, hand
 * its bytes to the page under its path, and from then on refer to it by that name; the page
 * decodes on first use and keeps the decoded buffer. web_audio_init() must come first, as the
 * other page functions use the Module.webAudio object it creates. The audio context is made on the
 * first user input, so music asked for earlier waits for it.
 */
#include "engine/WebAudio.h"

#include <emscripten/emscripten.h>

#include "engine/FileUtils.h"

namespace engine {

namespace {
// The page side: Module.webAudio keeps the context, the decoded buffers by name, the
// music's source and gain, and the effects' gain. Everything waits for the context.
EM_JS(void, web_audio_init, (), {
    const a = Module.webAudio = {ctx: null, bytes: {}, buffers: {}, music: null, musicName: null, loop: true,
        musicOn: false, musicVolume: 1, effectsVolume: 1, effectsGain: null, musicGain: null, effectsHeld: false};
    a.decode = function(name, then) {
        // A buffer already decoded reaches the callback at once, otherwise later; without bytes or
        // a context the callback is dropped.
        if (a.buffers[name]) { then(a.buffers[name]); return; }
        const bytes = a.bytes[name];
        if (!bytes || !a.ctx) return;
        // decodeAudioData takes over the array it is given, so it gets a copy and the stored bytes
        // remain usable if a second request arrives before the first decode ends.
        a.ctx.decodeAudioData(bytes.slice(0).buffer).then(function(buffer) { a.buffers[name] = buffer; then(buffer); },
            function() { console.warn('audio: cannot decode ' + name); });
    };
    a.startMusic = function() {
        if (!a.ctx || !a.musicOn || !a.musicName || a.music) return;
        const name = a.musicName;
        a.decode(name, function(buffer) {
            // Decoding takes time: meanwhile the music may have been stopped, changed to another
            // track, or started by a parallel request.
            if (!a.musicOn || a.musicName !== name || a.music) return;
            const source = a.ctx.createBufferSource();
            source.buffer = buffer;
            source.loop = a.loop;
            source.connect(a.musicGain);
            // This also fires after stop(). stopMusic() clears a.music beforehand, so an old
            // source cannot wipe out its successor. A track that ends without looping turns
            // musicOn off, or the next key press would start it again through wake().
            source.onended = function() { if (a.music === source) { a.music = null; if (!a.loop) a.musicOn = false; } };
            a.music = source;
            source.start();
        });
    };
    a.stopMusic = function() {
        if (a.music) { const m = a.music; a.music = null; try { m.stop(); } catch (e) {} }
    };
    const wake = function() {
        // Browsers hold sound back until the user acts, hence the context is created inside an
        // input handler. The gains take over volumes set before that.
        if (!a.ctx) {
            const Ctx = window.AudioContext || window.webkitAudioContext;
            if (!Ctx) return;
            a.ctx = new Ctx();
            a.musicGain = a.ctx.createGain();
            a.musicGain.gain.value = a.musicVolume;
            a.musicGain.connect(a.ctx.destination);
            a.effectsGain = a.ctx.createGain();
            a.effectsGain.gain.value = a.effectsVolume;
            a.effectsGain.connect(a.ctx.destination);
        }
        if (a.ctx.state === 'suspended') a.ctx.resume();
        a.startMusic();
    };
    for (const type of ['pointerdown', 'keydown', 'touchend'])
        window.addEventListener(type, wake, {capture: true});
});

// slice() copies out of the WebAssembly heap, which lets load() delete its array right after this
// call.
EM_JS(void, web_audio_give, (const char* name, const unsigned char* bytes, int size), {
    Module.webAudio.bytes[UTF8ToString(name)] = HEAPU8.slice(bytes, bytes + size);
});

EM_JS(void, web_audio_music, (const char* name, int loop), {
    const a = Module.webAudio;
    const n = UTF8ToString(name);
    a.stopMusic();
    a.musicName = n;
    a.loop = !!loop;
    a.musicOn = true;
    a.startMusic();
});

EM_JS(void, web_audio_music_on, (int on), {
    const a = Module.webAudio;
    a.musicOn = !!on;
    if (on) a.startMusic(); else a.stopMusic();
});

// An effect requested before the context exists or while effects are held is dropped, not queued.
EM_JS(void, web_audio_effect, (const char* name), {
    const a = Module.webAudio;
    if (!a.ctx || a.effectsHeld) return;
    a.decode(UTF8ToString(name), function(buffer) {
        const source = a.ctx.createBufferSource();
        source.buffer = buffer;
        source.connect(a.effectsGain);
        source.start();
    });
});

EM_JS(void, web_audio_volumes, (float music, float effects, int effectsHeld), {
    const a = Module.webAudio;
    a.musicVolume = music;
    a.effectsVolume = effects;
    a.effectsHeld = !!effectsHeld;
    if (a.musicGain) a.musicGain.gain.value = music;
    if (a.effectsGain) a.effectsGain.gain.value = effects;
});

}  // namespace

void WebAudio::install() {
    web_audio_init();
    AudioEngine::setInstance(new WebAudio);
}

// Only successful loads are remembered, so a file that could not be read is tried again next time.
bool WebAudio::load(const std::string& path) {
    if (loaded_.count(path)) return true;
    unsigned long size = 0;
    unsigned char* bytes = FileUtils::getInstance()->getFileData(path.c_str(), "rb", &size);
    if (!bytes) return false;
    web_audio_give(path.c_str(), bytes, int(size));
    delete[] bytes;
    loaded_.insert(path);
    return true;
}

void WebAudio::playBackgroundMusic(const std::string& path, bool loop) {
    if (!load(path)) {
        musicPlaying_ = false;
        return;
    }
    musicPath_ = path;
    musicPlaying_ = true;
    web_audio_music(path.c_str(), loop ? 1 : 0);
}

void WebAudio::stopBackgroundMusic() {
    musicPlaying_ = false;
    web_audio_music_on(0);
}

void WebAudio::pauseBackgroundMusic() { stopBackgroundMusic(); }

// Pausing discards the source, so the track starts again from its beginning.
void WebAudio::resumeBackgroundMusic() {
    if (musicPath_.empty() || musicPlaying_) return;
    musicPlaying_ = true;
    web_audio_music_on(1);
}

void WebAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    web_audio_volumes(musicVolume_, effectsVolume_, effectsHeld_);
}

unsigned WebAudio::playEffect(const std::string& path) {
    if (!load(path)) return 0;
    web_audio_effect(path.c_str());
    // Zero means failure, so a counter that wraps to 0 is stepped on to 1. A non-zero handle says
    // the file was loaded, not that it was heard.
    return ++lastHandle_ == 0 ? ++lastHandle_ : lastHandle_;
}

void WebAudio::stopAllEffects() {}

void WebAudio::pauseAllEffects() {
    effectsHeld_ = true;
    web_audio_volumes(musicVolume_, effectsVolume_, effectsHeld_);
}

void WebAudio::resumeAllEffects() {
    effectsHeld_ = false;
    web_audio_volumes(musicVolume_, effectsVolume_, effectsHeld_);
}

void WebAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    web_audio_volumes(musicVolume_, effectsVolume_, effectsHeld_);
}

}  // namespace engine
