#pragma once
// Pictures read and decoded on a thread of their own while the caller goes on drawing
// frames; the GL upload stays with the caller (the thread that owns the context), a few
// pictures at a time. Each texture lands in the TextureCache under the full path the
// loader's file service resolved, so a later TextureCache::addImage of the same name
// finds it there instead of decoding again. Nothing decoded is kept once it is uploaded:
// after a lost context the texture reads its file again.
//
//   engine::PictureLoader loader(FileUtils::getInstance()->cloneForThread(), {"a.png", "font.fnt"});
//   ... every frame: loader.uploadReady(1);
//   ... when the pictures are needed: loader.finish();
//
// A name ending in ".fnt" stands for the page pictures of that bitmap font, named as
// BMFont::load names them. A picture that cannot be read or decoded is skipped: its
// ordinary load later fails or succeeds exactly as it would have without the loader.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Image.h"

namespace engine {

class FileUtils;

class PictureLoader {
public:
    // files: a service for the loader's thread alone (FileUtils::cloneForThread()); with
    // none, nothing is loaded.
    PictureLoader(std::unique_ptr<FileUtils> files, std::vector<std::string> names);
    // Waits for the thread; pictures decoded and not yet uploaded are dropped.
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Caller's thread: uploads at most `most` of the pictures decoded so far; the count uploaded.
    int uploadReady(int most);
    // Waits for the thread and uploads everything it decoded.
    void finish();
    // True once the thread has decoded everything and all of it was uploaded.
    bool finished();

private:
    struct Decoded {
        std::string name;  // as requested
        std::string key;   // the full path the loader's service resolved
        Image image;
    };
    void run(std::unique_ptr<FileUtils> files, std::vector<std::string> names);
    void decode(FileUtils& files, const std::string& name);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Decoded> ready_;  // guarded by mutex_
    bool done_ = false;           // guarded by mutex_
    std::thread thread_;
};

}  // namespace engine
