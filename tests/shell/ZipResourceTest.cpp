// The archive layer of the file lookup: look-up order, several archives, the read hook,
// mounting and removing, and every way an archive or entry can be bad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZipTestArchive.h"
#include "engine/FileUtils.h"
#include "shell/ZipResourceFileUtils.h"
#include "support/TempDir.h"

namespace {

// Default for mount() and for most encrypted entries here; the wrong-password test mounts with one
// that differs in its last character only.
const char* const kPassword = "kmv406!%&";

// Each test gets a new file service over two empty temporary directories, one for resources and
// one for written files. The service is a process-wide singleton, so mounts, cached look-ups and
// the read hook would otherwise leak into the next test.
class ZipResourceTest : public ::testing::Test {
protected:
    // The plain service is configured first and then replaced by install(), which has to carry the
    // root, writable path and search paths over. The look-up order test also calls this by hand to
    // start afresh.
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        ASSERT_FALSE(writable.path().empty());
        engine::FileUtils::destroyInstance();
        engine::FileUtils* plain = engine::FileUtils::getInstance();
        plain->setResourceRoot(root.path());
        plain->setWritablePath(writable.path());
        plain->setSearchPaths({"pic", "sound", "fonts"});
        files = ZipResourceFileUtils::install();
    }
    void TearDown() override { engine::FileUtils::destroyInstance(); }

    // Writes an archive into the resource root and mounts it in memory.
    void mount(const std::string& name, const std::vector<ZipTestEntry>& entries, const char* password = kPassword) {
        // The last argument, true, mounts from memory; false goes through a copy in the writable
        // directory.
        root.write(name, WriteZipArchive(entries));
        files->addZipResource(name.c_str(), password, true);
    }
    std::string read(const std::string& name) {
        unsigned long size = 0;
        unsigned char* bytes = files->getFileData(name.c_str(), "rb", &size);
        std::string out = bytes ? std::string(reinterpret_cast<char*>(bytes), size) : "<none>";
        // The service hands over an array the caller must free; a null one is harmless to delete.
        delete[] bytes;
        return out;
    }

    TempDir root, writable;
    // Not owned: it points at the singleton, so it dangles after TearDown() until SetUp() sets it
    // again.
    ZipResourceFileUtils* files = nullptr;
};

TEST_F(ZipResourceTest, InstallKeepsTheServiceSettingsAndIsTheService) {
    EXPECT_EQ(engine::FileUtils::getInstance(), files);
    // A second install returns the service already in place, so its mounts and settings stay.
    EXPECT_EQ(ZipResourceFileUtils::install(), files);
    EXPECT_EQ(files->getResourceRoot(), root.path() + "/");
    // The three paths from SetUp() and the resource root, which is searched after them.
    EXPECT_EQ(files->getSearchPaths().size(), 4u);
    EXPECT_EQ(files->getWritablePath(), writable.path() + "/");
}

// Archives are asked before the plain tree, over every search path in order, then the root.
TEST_F(ZipResourceTest, LookUpOrderIsArchiveOverAllSearchPathsThenThePlainTree) {
    struct Case {
        std::vector<std::string> entries;
        std::string expected;
    };
    // Each case drops the winner of the one before, so the next place in the order has to answer:
    // pic, sound, fonts, the root, and last the plain file.
    const std::vector<Case> cases = {
        {{"pic.png", "fonts/pic.png", "sound/pic.png", "pic/pic.png"}, "pic/pic.png"},
        {{"pic.png", "fonts/pic.png", "sound/pic.png"}, "sound/pic.png"},
        {{"pic.png", "fonts/pic.png"}, "fonts/pic.png"},
        {{"pic.png"}, "pic.png"},
        {{"other.png"}, root.path() + "/pic/pic.png"},  // the plain file
    };
    root.write("pic/pic.png", "plain");
    for (const Case& c : cases) {
        // A new service for each case, since both mounts and resolved names persist: the first
        // answer for pic.png would otherwise be returned in all five cases.
        SetUp();
        root.write("pic/pic.png", "plain");
        std::vector<ZipTestEntry> entries;
        for (const std::string& name : c.entries) entries.push_back({name, "zip " + name, true, kPassword});
        mount("Resources.zip", entries);
        ASSERT_EQ(files->mountedArchives().size(), 1u);
        EXPECT_EQ(files->fullPathForFilename("pic.png"), c.expected) << c.entries.size() << " entries";
        // A leading slash marks a path in the plain tree, while archive paths are relative. Each
        // entry holds its own name, so "zip sound/pic.png" proves which one was read.
        EXPECT_EQ(read("pic.png"), c.expected[0] == '/' ? "plain" : "zip " + c.expected);
        TearDown();
    }
}

TEST_F(ZipResourceTest, FolderInTheNameAndTheLanguageFolderBehindTheRoot) {
    // Added after the root is already in the list, so the order is pic, sound, fonts, the root,
    // pic/TC.
    files->addSearchPath("pic/TC");
    mount("Resources.zip", {{"pic/StringTC.txt", "texts", true, kPassword},
                            {"pic/TC/logo.png", "tc logo", true, kPassword},
                            {"logo2.png", "root", true, kPassword},
                            {"pic/TC/logo2.png", "tc", true, kPassword}});
    EXPECT_EQ(files->fullPathForFilenameFromZipResource("pic/StringTC.txt"), "pic/StringTC.txt");
    EXPECT_EQ(read("pic/StringTC.txt"), "texts");
    EXPECT_EQ(read("logo.png"), "tc logo");
    EXPECT_EQ(read("logo2.png"), "root");  // the root comes before the language folder
    // The archive-only look-up reports a miss as an empty string, whereas fullPathForFilename()
    // gives the name back.
    EXPECT_EQ(files->fullPathForFilenameFromZipResource("Pic/StringTC.txt"), "");  // case counts
}

TEST_F(ZipResourceTest, NameFoundNowhereComesBackUnchangedAndIsCached) {
    mount("Resources.zip", {{"a.txt", "a", true, kPassword}});
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), "missing.txt");
    root.write("missing.txt", "now here");
    // The file exists by now, but the earlier miss was remembered and is not looked up again.
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), "missing.txt");
    EXPECT_EQ(read("nowhere.txt"), "<none>");
}

TEST_F(ZipResourceTest, ResolutionBeforeTheMountIsKept) {
    root.write("a.txt", "plain");
    // This look-up fixes the answer: the mount that follows does not clear the cached path, and
    // the read goes by that path too.
    EXPECT_EQ(files->fullPathForFilename("a.txt"), root.path() + "/a.txt");
    mount("Resources.zip", {{"a.txt", "zip", true, kPassword}});
    EXPECT_EQ(files->fullPathForFilename("a.txt"), root.path() + "/a.txt");
    EXPECT_EQ(read("a.txt"), "plain");
}

TEST_F(ZipResourceTest, LaterArchiveWinsInPathAndData) {
    mount("one.zip", {{"pic/same.txt", "from one", true, kPassword}, {"pic/only1.txt", "1", false, ""}});
    mount("two.zip", {{"same.txt", "from two", true, kPassword}});
    // two.zip holds it under the root, one.zip under pic/: the newer archive is asked first.
    EXPECT_EQ(files->fullPathForFilename("same.txt"), "same.txt");
    EXPECT_EQ(read("same.txt"), "from two");
    // two.zip lacks this name, so the search goes on to the older archive.
    EXPECT_EQ(read("only1.txt"), "1");
    mount("three.zip", {{"pic/same.txt", "from three", false, ""}});
    unsigned long size = 0;
    // Both one.zip and three.zip hold this exact path, so the bytes, like the paths, must come
    // from the archive mounted last.
    unsigned char* bytes = files->getFileDataFromZipResource("pic/same.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "from three");
    delete[] bytes;
}

// At namespace scope because the hook is a free function with no object to write to. It outlives a
// test, so the user clears it first.
std::vector<std::string> hookLog;
void recordHook(const char* name, void* bytes, unsigned long size) {
    hookLog.push_back(std::string(name) + (bytes ? " bytes " : " null ") + std::to_string(size));
    // Changes the buffer in place, which is how a hook alters what the caller gets. A miss arrives
    // as null with size 0 and must not be written to.
    if (bytes && size > 0) static_cast<char*>(bytes)[0] = 'X';
}

TEST_F(ZipResourceTest, ReadHookSeesTheRequestedNameAndMayChangeTheBytes) {
    hookLog.clear();
    mount("Resources.zip", {{"pic/a.txt", "abc", true, kPassword}});
    files->setOnReadData(recordHook);
    // The entry is pic/a.txt, but the hook is given the name that was asked for, a.txt.
    EXPECT_EQ(read("a.txt"), "Xbc");
    EXPECT_EQ(read("missing.txt"), "<none>");
    root.write("plain.txt", "plain");
    EXPECT_EQ(read("plain.txt"), "Xlain");
    files->setOnReadData(nullptr);
    // Unchanged text again: the hook altered only the buffer handed out earlier, not the archive,
    // and this read adds no fourth line to the log.
    EXPECT_EQ(read("a.txt"), "abc");
    EXPECT_EQ(hookLog, (std::vector<std::string>{"a.txt bytes 3", "missing.txt null 0", "plain.txt bytes 5"}));
}

TEST_F(ZipResourceTest, MountingTwiceGivesTwoRecordsAndRemovalTakesTheFirst) {
    root.write("Resources.zip", WriteZipArchive({{"a.txt", "a", true, kPassword}}));
    files->addZipResource("Resources.zip", kPassword, true);
    // A null password is recorded as an empty one, which lets the two records be told apart below.
    files->addZipResource("Resources.zip", nullptr, true);
    ASSERT_EQ(files->mountedArchives().size(), 2u);
    EXPECT_EQ(files->mountedArchives()[1].password, "");
    EXPECT_TRUE(files->removeZipResource("Resources.zip"));
    ASSERT_EQ(files->mountedArchives().size(), 1u);
    // The one left is the second, mounted without the password: its encrypted entry is absent.
    EXPECT_EQ(files->mountedArchives()[0].password, "");
    // The size pointer may be null.
    EXPECT_EQ(files->getFileDataFromZipResource("a.txt", nullptr), nullptr);
    EXPECT_TRUE(files->removeZipResource("Resources.zip"));
    // Both records are gone, so a further removal reports false; a null name is refused the same
    // way, and mounting one adds no record.
    EXPECT_FALSE(files->removeZipResource("Resources.zip"));
    EXPECT_FALSE(files->removeZipResource(nullptr));
    files->addZipResource(nullptr, kPassword, true);
    EXPECT_TRUE(files->mountedArchives().empty());
}

TEST_F(ZipResourceTest, WrongPasswordMakesEntriesAbsentAndThePlainTreeAnswers) {
    root.write("pic/a.txt", "plain a");
    mount("Resources.zip", {{"a.txt", "zip a", true, kPassword}, {"b.txt", "zip b", false, ""}},
          "kmv406!%'");
    EXPECT_EQ(read("a.txt"), "plain a");
    EXPECT_EQ(read("b.txt"), "zip b");  // stored without encryption, readable with any password
    // Mounted with the fixture's password although the entry was encrypted with another; no other
    // archive or plain file has c.txt, so nothing answers.
    mount("older-password.zip", {{"c.txt", "c", true, "another"}});
    EXPECT_EQ(read("c.txt"), "<none>");
}

// Damage of many kinds in one archive; each damaged entry is absent, the older archive answers.
TEST_F(ZipResourceTest, DamagedEntriesAreAbsentAndOlderArchivesAnswer) {
    // Long enough for the damage at offsets 100 and 62 to fall inside the stored bytes.
    const std::string text(3000, 'q');
    // Holds the four names that are damaged in the newer archive, so "older" shows the search
    // moved on. fine.txt is left out, so it can only come from the newer one.
    mount("older.zip", {{"stored.txt", "older", false, ""}, {"deflated.txt", "older", true, ""},
                        {"secret.txt", "older", true, kPassword}, {"huge.txt", "older", false, ""}});
    std::string archive = WriteZipArchive({{"stored.txt", text, false, ""},
                                           {"deflated.txt", text + "tail", true, ""},
                                           {"secret.txt", text, false, kPassword},
                                           {"huge.txt", "small", false, ""},
                                           {"fine.txt", "fine", true, kPassword}});
    archive[StoredBytesOffset(archive, "stored.txt") + 100] ^= 0x01;       // CRC no longer matches
    archive[StoredBytesOffset(archive, "deflated.txt") + 2] ^= 0x40;       // deflate stream broken
    // 12 skips the encryption header, so its check byte still accepts the password and only the
    // content is wrong.
    archive[StoredBytesOffset(archive, "secret.txt") + 12 + 50] ^= 0x10;   // decrypts to other bytes
    // huge.txt: its central record claims 100 MB uncompressed.
    const std::size_t central = archive.find("PK\x01\x02" "\x1e\x03\x14\x00\x00\x00\x00\x00", 0);
    std::size_t record = central;
    // Three steps from the first central record reach the fourth, huge.txt; starting 4 bytes on
    // steps past the current signature.
    for (int i = 0; i < 3; ++i) record = archive.find("PK\x01\x02", record + 4);
    // The uncompressed size sits 24 bytes into a central record. Little-endian 00 00 40 06 is
    // 0x06400000, or 100 * 1024 * 1024. The explicit length keeps the leading zero bytes.
    archive.replace(record + 24, 4, std::string("\x00\x00\x40\x06", 4));
    root.write("newer.zip", archive);
    files->addZipResource("newer.zip", kPassword, true);
    ASSERT_EQ(files->mountedArchives().size(), 2u);
    EXPECT_EQ(read("stored.txt"), "older");
    EXPECT_EQ(read("deflated.txt"), "older");
    EXPECT_EQ(read("secret.txt"), "older");
    EXPECT_EQ(read("huge.txt"), "older");
    EXPECT_EQ(read("fine.txt"), "fine");
}

TEST_F(ZipResourceTest, TruncatedEmptyAndNonZipArchivesMountNothing) {
    const std::string whole = WriteZipArchive({{"a.txt", std::string(500, 'a'), true, kPassword}});
    // The end record takes 22 bytes, so cutting 40 removes it and the last 18 bytes of the
    // directory.
    root.write("cut-end.zip", whole.substr(0, whole.size() - 40));
    root.write("cut-half.zip", whole.substr(0, whole.size() / 2));
    root.write("empty.zip", "");
    root.write("text.zip", "this is not an archive at all, just words");
    for (const char* name : {"cut-end.zip", "cut-half.zip", "empty.zip", "text.zip", "missing.zip"}) {
        files->addZipResource(name, kPassword, true);
        // Both ways of mounting must refuse the archive and leave no record behind.
        files->addZipResource(name, kPassword, false);
        EXPECT_TRUE(files->mountedArchives().empty()) << name;
    }
    root.write("a.txt", "plain");
    EXPECT_EQ(read("a.txt"), "plain");
    // Cut inside its last record only, minizip still opens it; what reads is intact.
    root.write("cut-tail.zip", whole.substr(0, whole.size() - 10));
    files->addZipResource("cut-tail.zip", kPassword, true);
    const std::string a = read("a.txt");
    // Either the plain file or the whole entry is accepted; a partial or altered text is not.
    EXPECT_TRUE(a == "plain" || a == std::string(500, 'a')) << a;
}

TEST_F(ZipResourceTest, EntriesCutShortInsideAnArchiveAreAbsent) {
    // The directory still says 4000 bytes, but the stored data was cut (entry shifted).
    std::string archive = WriteZipArchive({{"long.txt", std::string(4000, 'l'), false, kPassword}});
    const std::size_t at = StoredBytesOffset(archive, "long.txt");
    // 4000 bytes and the 12-byte encryption header make 4012 stored bytes. Taking 2000 out after
    // the first 1000 moves the last 1012 forward, so what follows the cut no longer decrypts to
    // the text.
    archive.erase(at + 1000, 2000);
    // 22 for the end record, 46 for the central record and 8 for its name lead back to the
    // directory's start. As many zeros go in as bytes came out, so the directory is again where
    // the end record says.
    archive.insert(archive.size() - 22 - 46 - 8, std::string(2000, '\0'));  // keep the directory's offsets plausible
    root.write("cut.zip", archive);
    files->addZipResource("cut.zip", kPassword, true);
    EXPECT_EQ(read("long.txt"), "<none>");
}

TEST_F(ZipResourceTest, MountFromFileWritesACopyToTheWritableDirectory) {
    root.write("Packed.zip", WriteZipArchive({{"pic/a.txt", "from file", true, kPassword}}));
    files->addZipResource("Packed.zip", kPassword, false);
    ASSERT_EQ(files->mountedArchives().size(), 1u);
    // An archive mounted from a file keeps no bytes in memory; minizip reads the copy checked
    // next.
    EXPECT_EQ(files->mountedArchives()[0].buffer, nullptr);
    EXPECT_TRUE(files->isFileExist(writable.file("Packed.zip")));
    EXPECT_EQ(read("a.txt"), "from file");
}

TEST_F(ZipResourceTest, MountFromFileRefusesNamesThatLeaveTheWritableDirectory) {
    const std::string archive = WriteZipArchive({{"a.txt", "a", false, ""}});
    root.write("sub/x.zip", archive);
    root.write("x.zip", archive);
    // With sub as a search path, "../x.zip" leads to a file that does exist, so the refusal comes
    // from the name and not from a failed look-up.
    files->setSearchPaths({"sub"});
    // A parent step in front, one in the middle and an absolute path. The middle one is refused as
    // well, though it would lead back inside the directory.
    for (const std::string& name : {std::string("../x.zip"), std::string("sub/../x.zip"), root.file("x.zip")})
        files->addZipResource(name.c_str(), nullptr, false);
    EXPECT_TRUE(files->mountedArchives().empty());
    EXPECT_FALSE(files->isFileExist(writable.path() + "/../x.zip"));
    // In memory nothing is written, so such names are fine there.
    files->addZipResource(root.file("x.zip").c_str(), nullptr, true);
    EXPECT_EQ(files->mountedArchives().size(), 1u);
}

}  // namespace
