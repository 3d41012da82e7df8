/*
 * Finds files by name, reads them whole and provides the writable directory. A name is translated
 * through the lookup dictionary, then tried under each search path with each resolution directory;
 * the first regular file wins and the answer is cached. Setters that change where or how names are
 * looked up empty that cache, or old answers would live on. The shared instance is built on demand
 * and used without a lock; cloneForThread hands out a separate copy.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> slot;
    return slot;
}

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// mkdir -p; true when the directory exists afterwards.
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    for (size_t i = 0; i < dir.size(); ++i) {
        partial += dir[i];
        // Each prefix that ends in a slash is made in turn, then the full path: a/b gives a/ and
        // a/b. The leading slash of an absolute path is skipped, since the root needs no making.
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) {
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST is also reported for a plain file of that name, so the result has to be checked.
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

FileUtils::FileUtils() { rebuildSearchPaths(); }
FileUtils::~FileUtils() = default;

FileUtils* FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new FileUtils());
    return slot.get();
}

std::unique_ptr<FileUtils> FileUtils::cloneForThread() const { return std::unique_ptr<FileUtils>(new FileUtils(*this)); }

// Takes ownership and deletes the previous instance, so pointers from earlier getInstance() calls
// must not be used afterwards. With null, the next getInstance() builds a default one.
void FileUtils::setInstance(FileUtils* replacement) { instanceSlot().reset(replacement); }
void FileUtils::destroyInstance() { instanceSlot().reset(); }

void FileUtils::setResourceRoot(const std::string& root) {
    resourceRoot_ = withTrailingSlash(root);
    rebuildSearchPaths();
    fullPathCache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    relativeSearchPaths_.clear();
    for (const auto& p : paths)
        if (!p.empty()) relativeSearchPaths_.push_back(p);
    relativeSearchPaths_.push_back("");  // the root, behind the given paths
    rebuildSearchPaths();
    fullPathCache_.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty()) return;
    // Once setSearchPaths has run, a path added here comes behind the root entry and is tried
    // after it.
    relativeSearchPaths_.push_back(path);
    rebuildSearchPaths();
    fullPathCache_.clear();
}

void FileUtils::rebuildSearchPaths() {
    searchPaths_.clear();
    for (const auto& p : relativeSearchPaths_) {
        // An absolute path stays as given; a relative one hangs below the root.
        std::string full = (!p.empty() && p[0] == '/') ? p : resourceRoot_ + p;
        // With the root /res/, the path img becomes /res/img/ and the empty path becomes the root
        // itself.
        searchPaths_.push_back(withTrailingSlash(full));
    }
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& dirs) {
    resolutionDirs_.clear();
    for (const auto& d : dirs) resolutionDirs_.push_back(d.empty() ? d : withTrailingSlash(d));
    // One entry is needed even if it is empty: without it the inner loop of searchFullPath would
    // try no candidate.
    if (resolutionDirs_.empty()) resolutionDirs_.push_back("");
    fullPathCache_.clear();
}

void FileUtils::setFilenameLookupDictionary(const std::map<std::string, std::string>& dict) {
    lookupDict_ = dict;
    fullPathCache_.clear();
}

std::string FileUtils::getNewFilename(const std::string& name) const {
    auto it = lookupDict_.find(name);
    return it == lookupDict_.end() ? name : it->second;
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    struct stat st {};
    return !fullPath.empty() && ::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::searchFullPath(const std::string& name) const {
    const std::string translated = getNewFilename(name);
    if (translated.empty()) return {};
    // An absolute path is checked as it stands, without search paths or resolution directories.
    if (translated[0] == '/') return isFileExist(translated) ? translated : std::string();
    const auto slash = translated.rfind('/');
    const std::string dirPart = slash == std::string::npos ? "" : translated.substr(0, slash + 1);
    const std::string filePart = slash == std::string::npos ? translated : translated.substr(slash + 1);
    for (const auto& searchPath : searchPaths_) {
        for (const auto& resDir : resolutionDirs_) {
            // The resolution directory goes right before the file name: ui/btn.png with search
            // path /res/ and directory hd/ tries /res/ui/hd/btn.png. All resolutions of one search
            // path are tried before the next path.
            std::string candidate = searchPath + dirPart + resDir + filePart;
            if (isFileExist(candidate)) return candidate;
        }
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty()) return name;
    auto cached = fullPathCache_.find(name);
    if (cached != fullPathCache_.end()) return cached->second;
    std::string found = searchFullPath(name);
    if (found.empty()) found = name;  // found nowhere: the name is its own answer
    // Misses are stored as well, so a file created later is not found under this name until a
    // setter empties the cache.
    fullPathCache_[name] = found;
    return found;
}

// The caller owns the result and frees it with delete[]. A missing file, an empty file and a short
// read all give null with size 0.
unsigned char* FileUtils::readWholeFile(const std::string& path, const char* mode,
                                        unsigned long* size) const {
    if (size) *size = 0;
    if (path.empty() || !mode) return nullptr;
    FILE* f = std::fopen(path.c_str(), mode);
    if (!f) return nullptr;
    unsigned char* bytes = nullptr;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long len = std::ftell(f);
        if (len > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            bytes = new unsigned char[static_cast<size_t>(len)];
            size_t got = std::fread(bytes, 1, static_cast<size_t>(len), f);
            if (got != static_cast<size_t>(len)) {
                delete[] bytes;
                bytes = nullptr;
            } else if (size) {
                *size = static_cast<unsigned long>(len);
            }
        }
    }
    std::fclose(f);
    return bytes;
}

unsigned char* FileUtils::getFileData(const char* name, const char* mode, unsigned long* size) {
    if (size) *size = 0;
    if (!name || !*name || !mode) return nullptr;
    // A name found nowhere comes back unchanged, so the read still tries it relative to the
    // working directory.
    return readWholeFile(fullPathForFilename(name), mode, size);
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) {
    unsigned long size = 0;
    unsigned char* bytes = getFileData(name.c_str(), "rb", &size);
    std::vector<unsigned char> out;
    if (bytes) {
        out.assign(bytes, bytes + size);
        delete[] bytes;
    }
    return out;
}

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withTrailingSlash(dir); }

std::string FileUtils::getWritablePath() {
    // The default is chosen once and kept; later changes to the environment have no effect.
    if (writablePath_.empty()) {
        // Desktop default: the user's data directory.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) writablePath_ = withTrailingSlash(xdg) + "huedrop/";
        else if (home && *home) writablePath_ = withTrailingSlash(home) + ".local/share/huedrop/";
        else writablePath_ = "./huedrop-data/";
    }
    // Done on each call, so a directory deleted in the meantime is made again. The path is
    // returned whether or not this succeeds.
    makeDirectories(writablePath_);
    return writablePath_;
}

}  // namespace engine
