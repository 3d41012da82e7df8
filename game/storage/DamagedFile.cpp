/*
 * Moves a database file and its companions to one shared numbered name, taking the first number
 * for which neither the main name nor a companion name is in use.
 */
#include "storage/DamagedFile.h"

#include <sys/stat.h>

#include <cstdio>

namespace storage {

namespace {

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

bool exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symlink also counts as taken.
    return ::lstat(path.c_str(), &st) == 0;
}

bool nameIsFree(const std::string& base) {
    if (exists(base)) return false;
    for (const char* suffix : kCompanions)
        if (exists(base + suffix)) return false;
    return true;
}

}  // namespace

std::string moveAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        if (!nameIsFree(target)) continue;
        // The main file goes first, so a failure here leaves the companions in place.
        if (std::rename(path.c_str(), target.c_str()) != 0) return std::string();
        for (const char* suffix : kCompanions) {
            const std::string from = path + suffix;
            if (exists(from)) std::rename(from.c_str(), (target + suffix).c_str());
        }
        return target;
    }
    return std::string();
}

}  // namespace storage
