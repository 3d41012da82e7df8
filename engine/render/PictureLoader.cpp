/*
 * Reads and decodes pictures on a worker thread so that the thread that owns the textures only has
 * to upload them. The worker walks the name list, expands .fnt files into their page pictures and
 * queues each decoded image; uploadReady or finish takes them out in order and gives them to the
 * texture cache. The queue and done_ are shared under mutex_, and changed_ wakes finish.
 */
#include "engine/PictureLoader.h"

#include <memory>

#include "engine/BMFont.h"
#include "engine/FileUtils.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps the slash, so "fonts/a.fnt" gives "fonts/" and a page name can be appended directly; a
// bare file name gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

PictureLoader::PictureLoader(std::unique_ptr<FileUtils> files, std::vector<std::string> names) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A build without threads reads nothing ahead: the frame that needs a picture loads it.
    files.reset();
#endif
    if (!files) {
        done_ = true;
        return;
    }
    thread_ = std::thread(&PictureLoader::run, this, std::move(files), std::move(names));
}

PictureLoader::~PictureLoader() {
    // Destroying a joinable std::thread ends the program. The join waits until the rest of the
    // list is decoded, and pictures still queued are dropped without an upload.
    if (thread_.joinable()) thread_.join();
}

void PictureLoader::run(std::unique_ptr<FileUtils> files, std::vector<std::string> names) {
    for (const std::string& name : names) {
        if (!endsWith(name, ".fnt")) {
            decode(*files, name);
            continue;
        }
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> text(files->getFileData(name.c_str(), "rb", &size));
        BMFontConfiguration font;
        if (!text || !font.parse(std::string(reinterpret_cast<const char*>(text.get()), size))) continue;
        for (const std::string& page : font.pageFiles())
            if (!page.empty()) decode(*files, directoryOf(name) + page);
    }
    // Set last, after every push, so once done_ is true the queue can only shrink. Files that
    // failed were merely skipped, so finish does not wait for them.
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

void PictureLoader::decode(FileUtils& files, const std::string& name) {
    Decoded item;
    item.name = name;
    item.key = files.fullPathForFilename(name);
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(files.getFileData(name.c_str(), "rb", &size));
    if (!bytes || !decodePNG(bytes.get(), size, item.image)) return;
    bytes.reset();
    // The lock is taken only after reading and decoding, so uploadReady is not held up by that
    // slow work.
    std::lock_guard<std::mutex> lock(mutex_);
    ready_.push_back(std::move(item));
    changed_.notify_all();
}

int PictureLoader::uploadReady(int most) {
    int uploaded = 0;
    while (uploaded < most) {
        Decoded item;
        {
            // The lock covers only the removal; the upload runs outside it, so the worker can go
            // on queuing.
            std::lock_guard<std::mutex> lock(mutex_);
            if (ready_.empty()) break;
            item = std::move(ready_.front());
            ready_.erase(ready_.begin());
        }
        // Named by its full path: a lost context reloads it from there, even before the
        // caller's own service has the search path that found it.
        TextureCache::getInstance()->addDecodedImage(item.key, item.key, std::move(item.image));
        ++uploaded;
    }
    return uploaded;
}

void PictureLoader::finish() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return done_; });
    }
    if (thread_.joinable()) thread_.join();
    while (uploadReady(1) > 0) {
    }
}

bool PictureLoader::finished() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Both are needed: the worker may be done while its last pictures still wait for upload.
    return done_ && ready_.empty();
}

}  // namespace engine
