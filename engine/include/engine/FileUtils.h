#pragma once
// The file-lookup service: a resource root, search paths, resolution-order
// directories, a name-translation step, a full-path cache, whole-file reads and
// the writable directory. fullPathForFilename and getFileData are virtual so a
// packed archive layer can extend them.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    virtual ~FileUtils();

    // The one service. Created on first use; setInstance replaces it (taking ownership),
    // which is how an extended service (for example one that reads archives) is installed.
    static FileUtils* getInstance();
    static void setInstance(FileUtils* replacement);
    static void destroyInstance();

    // The resource root, stored with a trailing "/". Changing it clears the cache.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    // Search paths are stored as root + path + "/". setSearchPaths appends the root itself
    // behind the given paths; addSearchPath appends behind everything there is, the root
    // included, so a file in both places is taken from the root.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Resolution-order directories; by default one empty entry.
    void setSearchResolutionsOrder(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getSearchResolutionsOrder() const { return resolutionDirs_; }

    // Name translation: a requested file name mapped to another before the search.
    void setFilenameLookupDictionary(const std::map<std::string, std::string>& dict);
    std::string getNewFilename(const std::string& name) const;

    // Resolved path of a file name; a name found nowhere comes back unchanged. Cached.
    virtual std::string fullPathForFilename(const std::string& name);
    // Whole file, allocated with new[] (release with delete[]), or nullptr with size 0.
    virtual unsigned char* getFileData(const char* name, const char* mode, unsigned long* size);
    // Convenience: whole file as bytes; empty when missing.
    std::vector<unsigned char> getDataFromFile(const std::string& name);
    bool isFileExist(const std::string& fullPath) const;

    void purgeCachedEntries() { fullPathCache_.clear(); }

    // A copy of this service for another thread: the same root, paths, translation and
    // cache, sharing nothing that either side changes later, so the copy may be used on
    // that thread while this one goes on here. Null when this service cannot be copied.
    virtual std::unique_ptr<FileUtils> cloneForThread() const;

    // The writable directory, ending with a path separator, created on demand.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath();

    // Whether a missing file pops up a notice (the engine only remembers the switch).
    void setPopupNotify(bool on) { popupNotify_ = on; }
    bool isPopupNotify() const { return popupNotify_; }

protected:
    FileUtils();
    // The normal search: translation, then each search path with each resolution directory.
    std::string searchFullPath(const std::string& name) const;
    unsigned char* readWholeFile(const std::string& path, const char* mode, unsigned long* size) const;

    std::string resourceRoot_;
    // Paths as given, relative to the root; an empty entry stands for the root itself.
    std::vector<std::string> relativeSearchPaths_{""};
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutionDirs_{""};
    std::map<std::string, std::string> lookupDict_;
    std::map<std::string, std::string> fullPathCache_;
    std::string writablePath_;
    bool popupNotify_ = true;

private:
    void rebuildSearchPaths();
};

}  // namespace engine
