/*
 * Checks how file names turn into paths and how files are read, using real files in a temporary
 * directory. Each test starts with a fresh FileUtils instance whose resource root is the assets
 * folder there; it sets the search paths, writes files and compares the answers. Lookups are
 * remembered by the instance, so a test that adds a file after asking for it must purge the cache
 * to see it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "engine/FileUtils.h"
#include "support/TempDir.h"

using engine::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops the instance another test may have left, along with its search paths and cached
        // answers.
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
        // Given without a trailing slash, while root() has one: the instance has to add it when it
        // builds paths.
        files->setResourceRoot(dir.path() + "/assets");
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    std::string root() const { return dir.path() + "/assets/"; }

    TempDir dir;
    FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, SearchPathsHangBelowTheRootWithTheRootLast) {
    files->setSearchPaths({"pic", "sound", "fonts"});
    EXPECT_EQ(files->getSearchPaths(),
              (std::vector<std::string>{root() + "pic/", root() + "sound/", root() + "fonts/", root()}));
    // A later path goes behind the root: a file in both places comes from the root.
    files->addSearchPath("pic/TC");
    // setSearchPaths puts the root last, but addSearchPath appends after it and does not move the
    // root back to the end.
    EXPECT_EQ(files->getSearchPaths().back(), root() + "pic/TC/");
    dir.write("assets/logo.png", "root");
    dir.write("assets/pic/TC/logo.png", "tc");
    dir.write("assets/pic/TC/only_tc.png", "tc");
    EXPECT_EQ(files->fullPathForFilename("logo.png"), root() + "logo.png");
    // Only the path behind the root has this file, so the search goes on past the root when the
    // root has no match.
    EXPECT_EQ(files->fullPathForFilename("only_tc.png"), root() + "pic/TC/only_tc.png");
}

TEST_F(FileUtilsTest, FirstSearchPathWithTheFileWins) {
    files->setSearchPaths({"pic", "sound"});
    dir.write("assets/sound/click.mp3", "s");
    dir.write("assets/pic/click.mp3", "p");
    dir.write("assets/sound/sub/x.txt", "x");
    EXPECT_EQ(files->fullPathForFilename("click.mp3"), root() + "pic/click.mp3");
    // A directory part of the name is kept below each search path.
    EXPECT_EQ(files->fullPathForFilename("sub/x.txt"), root() + "sound/sub/x.txt");
    // Found through the root itself, since neither pic nor sound contains a folder called sound.
    EXPECT_EQ(files->fullPathForFilename("sound/click.mp3"), root() + "sound/click.mp3");
}

TEST_F(FileUtilsTest, ResolutionDirectoriesAndNameTranslation) {
    files->setSearchPaths({"pic"});
    files->setSearchResolutionsOrder({"hd", ""});
    dir.write("assets/pic/hd/tile.png", "hd");
    dir.write("assets/pic/plain.png", "sd");
    // The resolution folder is tried inside the search path, giving pic/hd and not hd/pic.
    EXPECT_EQ(files->fullPathForFilename("tile.png"), root() + "pic/hd/tile.png");
    EXPECT_EQ(files->fullPathForFilename("plain.png"), root() + "pic/plain.png");
    // The name is translated before the search, so the old one need not exist on disk.
    files->setFilenameLookupDictionary({{"old.png", "plain.png"}});
    EXPECT_EQ(files->fullPathForFilename("old.png"), root() + "pic/plain.png");
}

TEST_F(FileUtilsTest, NameFoundNowhereComesBackUnchangedAndIsCached) {
    EXPECT_EQ(files->fullPathForFilename("missing.png"), "missing.png");
    // The answer is cached: a file appearing later is not seen until the cache is purged.
    dir.write("assets/missing.png", "now here");
    EXPECT_EQ(files->fullPathForFilename("missing.png"), "missing.png");
    // Clears the remembered miss, so the next lookup goes to the disk again.
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("missing.png"), root() + "missing.png");
    // Absolute paths are answered as they are.
    EXPECT_EQ(files->fullPathForFilename("/no/such/file"), "/no/such/file");
}

TEST_F(FileUtilsTest, FileDataReadsWholeFilesAndMissingOnesAsNull) {
    // The explicit length keeps the zero byte, which shows that reading does not stop there as it
    // would with C strings.
    dir.write("assets/a.txt", std::string("a\0b", 3));
    dir.write("assets/empty.txt", "");
    // A value no result here can have, so the checks prove that the call wrote the size.
    unsigned long size = 99;
    unsigned char* bytes = files->getFileData("a.txt", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), std::string("a\0b", 3));
    // The buffer belongs to the caller and comes from new[], so it needs the array form of delete.
    delete[] bytes;
    for (const char* name : {"nothing.txt", "empty.txt", ""}) {
        size = 99;
        EXPECT_EQ(files->getFileData(name, "rb", &size), nullptr) << name;
        EXPECT_EQ(size, 0u) << name;
    }
    EXPECT_EQ(files->getFileData(nullptr, "rb", &size), nullptr);
    EXPECT_EQ(files->getFileData("a.txt", nullptr, &size), nullptr);
    EXPECT_TRUE(files->getDataFromFile("nothing.txt").empty());
}

TEST_F(FileUtilsTest, WritableDirectoryIsCreatedOnDemandWithATrailingSlash) {
    files->setWritablePath(dir.path() + "/data/nested");
    // Asking for the path is what creates the directory, including its parent level.
    const std::string writable = files->getWritablePath();
    EXPECT_EQ(writable, dir.path() + "/data/nested/");
    struct stat st {};
    // Goes to the file system directly, so the check does not rely on FileUtils' own answer.
    ASSERT_EQ(::stat(writable.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
