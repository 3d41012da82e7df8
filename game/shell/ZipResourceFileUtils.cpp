/*
 * Replaces the engine's file lookup with one that tries the mounted archives before the plain
 * files. A name is first resolved to an entry name or a plain path, which is cached, and
 * getFileData then reads what that names. Archives are searched from the last mounted back to the
 * first, so a later one overrides an earlier one. Each record in zips_ owns its minizip handle
 * and, when mounted in memory, the block that handle reads from.
 */
#include "shell/ZipResourceFileUtils.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "shell/ZipEntryRead.h"
#include "shell/ZipOpenBuffer.h"

namespace {
constexpr int kCaseSensitive = 1;

// A copy written below the writable directory must stay below it.
bool safeRelativeName(const std::string& name) {
    // Strict on purpose: two dots anywhere refuse the name, even a harmless "a..zip".
    return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos;
}

bool writeWhole(const std::string& path, const unsigned char* bytes, unsigned long size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool whole = std::fwrite(bytes, 1, size, f) == size;
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail only when they are flushed.
    return std::fclose(f) == 0 && whole;
}
}  // namespace

ZipResourceFileUtils* ZipResourceFileUtils::install() {
    engine::FileUtils* current = engine::FileUtils::getInstance();
    if (auto* zip = dynamic_cast<ZipResourceFileUtils*>(current)) return zip;
    // The new service copies the state of the current one, so this must come before setInstance
    // frees it.
    auto* zip = new ZipResourceFileUtils(*current);
    engine::FileUtils::setInstance(zip);  // frees the plain service
    return zip;
}

ZipResourceFileUtils::ZipResourceFileUtils(const engine::FileUtils& current) : engine::FileUtils(current) {}

ZipResourceFileUtils::~ZipResourceFileUtils() {
    for (ZipResourcesData& zip : zips_) {
        // The handle reads from the buffer, so it is closed before the buffer is freed.
        unzClose(zip.handle);
        delete[] zip.buffer;
    }
}

// Gives another thread its own handles, because a minizip handle carries a current entry and read
// position that two threads would disturb for each other. With a read hook set there is no copy,
// so the hook is not called from a second thread.
std::unique_ptr<engine::FileUtils> ZipResourceFileUtils::cloneForThread() const {
    if (onReadData_) return nullptr;
    std::unique_ptr<ZipResourceFileUtils> copy(new ZipResourceFileUtils(static_cast<const engine::FileUtils&>(*this)));
    for (const ZipResourcesData& zip : zips_) {
        // This copy still shares the original's handle and buffer. Both must be replaced before it
        // joins the list, or the two destructors would release the same ones.
        ZipResourcesData record = zip;
        if (zip.buffer) {
            record.buffer = new unsigned char[zip.archiveSize];
            std::copy(zip.buffer, zip.buffer + zip.archiveSize, record.buffer);
            record.handle = unzOpenBuffer(record.buffer, record.archiveSize);
        } else {
            record.handle = unzOpen((writablePath_ + zip.name).c_str());
        }
        if (!record.handle) {
            // The record is not in the list yet, so its buffer is freed here. Those already added
            // go with the copy's destructor.
            delete[] record.buffer;
            return nullptr;
        }
        copy->zips_.push_back(record);
    }
    return copy;
}

bool ZipResourceFileUtils::mountInMemory(const char* name, ZipResourcesData& record) {
    unsigned long size = 0;
    // Reads through the normal lookup, so an archive can itself be an entry of one mounted
    // earlier. On success the record takes over the bytes.
    unsigned char* bytes = getFileData(name, "rb", &size);
    if (!bytes) return false;
    record.handle = unzOpenBuffer(bytes, size);
    if (!record.handle) {
        delete[] bytes;
        return false;
    }
    record.buffer = bytes;
    record.archiveSize = size;
    return true;
}

// unzOpen needs a real file, so the archive is first copied out to the writable directory. The
// record's buffer stays null, which is how cloneForThread knows to reopen the file instead of
// copying a block.
bool ZipResourceFileUtils::mountFromFile(const char* name, ZipResourcesData& record) {
    // The copy goes to the writable directory + name: a name that could leave it is refused.
    if (!safeRelativeName(name)) return false;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(readWholeFile(fullPathForFilename(name), "rb", &size));
    if (!bytes || size == 0) return false;
    const std::string target = getWritablePath() + name;
    if (!writeWhole(target, bytes.get(), size)) return false;
    record.handle = unzOpen(target.c_str());
    record.archiveSize = size;
    return record.handle != nullptr;
}

void ZipResourceFileUtils::addZipResource(const char* name, const char* password, bool inMemory) {
    if (!name) return;
    ZipResourcesData record;
    // A failed mount leaves the list as it was.
    if (!(inMemory ? mountInMemory(name, record) : mountFromFile(name, record))) return;
    record.name = name;
    record.password = password ? password : "";
    zips_.push_back(record);
}

bool ZipResourceFileUtils::removeZipResource(const char* name) {
    if (!name) return false;
    for (auto it = zips_.begin(); it != zips_.end(); ++it) {
        // If a name was mounted twice, only the older record goes; the newer one stays in use.
        if (it->name != name) continue;
        unzClose(it->handle);
        delete[] it->buffer;
        zips_.erase(it);
        return true;
    }
    return false;
}

void ZipResourceFileUtils::setOnReadData(ReadDataHook hook) { onReadData_ = hook; }

std::string ZipResourceFileUtils::fullPathForFilenameFromZipResource(const char* file) {
    if (zips_.empty() || !file) return {};
    const std::string translated = getNewFilename(file);
    const auto slash = translated.rfind('/');
    const std::string dirPart = slash == std::string::npos ? "" : translated.substr(0, slash + 1);
    const std::string filePart = slash == std::string::npos ? translated : translated.substr(slash + 1);
    const std::size_t rootLength = resourceRoot_.size();
    for (auto zip = zips_.rbegin(); zip != zips_.rend(); ++zip) {
        for (const std::string& searchPath : searchPaths_) {
            // Entries are named below the resource root; a search path elsewhere has none.
            if (searchPath.compare(0, rootLength, resourceRoot_) != 0) continue;
            for (const std::string& resDir : resolutionDirs_) {
                // The resolution folder goes between the directory and the file name. With root
                // "assets/", search path "assets/pic/", folder "hd/" and name "ui/a.png", the path
                // is "assets/pic/ui/hd/a.png" and the entry looked for is "pic/ui/hd/a.png".
                const std::string candidate = (searchPath + dirPart + resDir + filePart).substr(rootLength);
                if (unzLocateFile(zip->handle, candidate.c_str(), kCaseSensitive) == UNZ_OK) {
                    // Stored under the name as asked for, not the translated one, because
                    // fullPathForFilename looks it up by that.
                    fullPathCache_[file] = candidate;
                    return candidate;
                }
            }
        }
    }
    return {};
}

unsigned char* ZipResourceFileUtils::getFileDataFromZipResource(const char* path, unsigned long* size) {
    if (size) *size = 0;
    if (!path) return nullptr;
    for (auto zip = zips_.rbegin(); zip != zips_.rend(); ++zip) {
        // Locating makes the entry current, and the read below takes whichever entry is current,
        // so nothing may move the handle in between. An entry that fails to read sends the search
        // on to the next older archive.
        if (unzLocateFile(zip->handle, path, kCaseSensitive) != UNZ_OK) continue;
        if (unsigned char* bytes = ReadCurrentZipEntry(zip->handle, zip->password.c_str(), zip->archiveSize, size))
            return bytes;
    }
    return nullptr;
}

std::string ZipResourceFileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty()) return name;
    // The cached answer may be an entry name relative to the root or a plain path; getFileData
    // copes with both by trying the archives first.
    auto cached = fullPathCache_.find(name);
    if (cached != fullPathCache_.end()) return cached->second;
    std::string inArchive = fullPathForFilenameFromZipResource(name.c_str());
    if (!inArchive.empty()) return inArchive;
    return engine::FileUtils::fullPathForFilename(name);
}

unsigned char* ZipResourceFileUtils::getFileData(const char* name, const char* mode, unsigned long* size) {
    if (size) *size = 0;
    if (!name || !*name || !mode) return nullptr;
    unsigned long got = 0;
    const std::string path = fullPathForFilename(name);
    unsigned char* bytes = zips_.empty() ? nullptr : getFileDataFromZipResource(path.c_str(), &got);
    if (!bytes) bytes = readWholeFile(path, mode, &got);
    if (!bytes && !zips_.empty()) {
        // An entry that does not read intact is absent: the plain tree answers instead.
        const std::string plain = searchFullPath(name);
        // When the plain search gives the path that has just failed, a second read is skipped.
        if (!plain.empty() && plain != path) bytes = readWholeFile(plain, mode, &got);
    }
    // The hook hears of failed reads too, with null bytes, and gets the name as asked for rather
    // than the path found.
    if (onReadData_) onReadData_(name, bytes, got);
    if (size) *size = got;
    return bytes;
}
