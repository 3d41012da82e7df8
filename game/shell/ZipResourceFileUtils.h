#pragma once
// The file-lookup service with mounted zip archives in front of the normal search.
// Every full-path and file-data look-up asks the archives first, the one mounted last
// first; an entry is named by its path below the resource root ("pic/pic.png").
// Entries that are encrypted are read with the archive's password. An entry that does
// not read back whole and intact (wrong password, damage, impossible sizes) counts as
// absent from that archive, so the look-up goes on to older archives and the plain tree.
#include <unzip.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"

// One mounted archive.
struct ZipResourcesData {
    std::string name;                 // as passed to addZipResource; the key for removal
    unzFile handle = nullptr;
    std::string password;             // empty: entries are read without a password
    unsigned char* buffer = nullptr;  // the archive's bytes when mounted in memory (owned)
    unsigned long archiveSize = 0;    // no entry can state more stored bytes than this
};

class ZipResourceFileUtils : public engine::FileUtils {
public:
    // Sees every file read: the requested name, the bytes (null when nothing was found,
    // may be changed in place) and their count.
    using ReadDataHook = void (*)(const char* name, void* bytes, unsigned long size);

    // Makes the process's file-lookup service one that reads archives, keeping the
    // current one's root, search paths, writable directory and cache; returns it. When
    // it already is one, returns it unchanged.
    static ZipResourceFileUtils* install();
    ~ZipResourceFileUtils() override;

    // Mounts an archive: in memory (its bytes read through this service, the archive
    // reads from that block) or from a file (a copy is written to the writable directory
    // + name, and opened from there). A null name, a missing or unreadable archive, or
    // one that does not open leaves nothing mounted and is not reported.
    virtual void addZipResource(const char* name, const char* password, bool inMemory);
    // Unmounts the first archive mounted under this name; false when there is none.
    virtual bool removeZipResource(const char* name);
    virtual void setOnReadData(ReadDataHook hook);

    // The entry path of a requested name inside a mounted archive, or "" (cached on a hit).
    std::string fullPathForFilenameFromZipResource(const char* file);
    // The entry's bytes (new[]) from the newest archive that holds it intact, or null.
    unsigned char* getFileDataFromZipResource(const char* path, unsigned long* size);

    std::string fullPathForFilename(const std::string& name) override;
    unsigned char* getFileData(const char* name, const char* mode, unsigned long* size) override;
    // The copy has archives of its own: the in-memory ones over a copy of their bytes,
    // the ones on file opened again. A service with a read-data hook is not copied (its
    // hook must see every read), and neither is one whose archive will not open again.
    std::unique_ptr<engine::FileUtils> cloneForThread() const override;

    const std::vector<ZipResourcesData>& mountedArchives() const { return zips_; }

private:
    explicit ZipResourceFileUtils(const engine::FileUtils& current);
    bool mountFromFile(const char* name, ZipResourcesData& record);
    bool mountInMemory(const char* name, ZipResourcesData& record);

    std::vector<ZipResourcesData> zips_;
    ReadDataHook onReadData_ = nullptr;
};
