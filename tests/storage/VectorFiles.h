#pragma once
// Reads the codec's reference packets from the shared folder.
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace storage_test {

inline std::string vectorDir() { return std::string(HUEDROP_SHARED_DIR) + "/vectors/quicklz"; }

inline bool readFile(const std::string& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Names in the folder with the given suffix, sorted, suffix removed.
inline std::vector<std::string> vectorNames(const std::string& suffix) {
    std::vector<std::string> names;
    DIR* dir = opendir(vectorDir().c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace storage_test

// Skips the current test when the reference packets are not next to the repository.
#define SKIP_WITHOUT_VECTORS()                                                          \
    do {                                                                                \
        if (storage_test::vectorNames(".bin").empty())                                  \
            GTEST_SKIP() << "reference packets not found in " << storage_test::vectorDir() \
                         << " (the shared folder beside the repository)";               \
    } while (0)
