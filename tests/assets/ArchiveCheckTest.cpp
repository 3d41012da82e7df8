// The packed archive: every entry encrypted, readable with the build's archive password
// through minizip and equal to its plain copy; and a standard unzip client accepts it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ResourceNames.h"
#include "ResourceTree.h"
#include "ZipDecrypt.h"
#include "shell/ZipResourceFileUtils.h"

// Reads the packed archive's entries in up to three ways and compares the results: a raw read
// decrypted and inflated here, the zip reader's own password-open where it works, and the game's
// archive layer. readArchive gathers the first two into Entry records, whose readError stays empty
// only when the reads succeed and agree, and the tests turn those records into problem lists. Two
// further tests run the unzip program on the same file as an independent client. The fixture looks
// the archive up before each test, and each test asserts that a path was found before using it.
extern char** environ;

namespace assets_test {
namespace {

// The build setting the game opens the archive with.
const char* const kArchivePassword = HUEDROP_ARCHIVE_PASSWORD;

// The cast gives null when the current file utilities are not the archive-reading kind, so callers
// test the result before using it.
ZipResourceFileUtils* zipLayer() { return dynamic_cast<ZipResourceFileUtils*>(engine::FileUtils::getInstance()); }

class ArchiveCheck : public ::testing::Test {
protected:
    void SetUp() override {
        useShippedTree(deviceLanguages().front().code);
        // The tests take an empty path_ to mean "not found", so a failed lookup clears whatever
        // may have been written there.
        if (!findInTree(kArchive, &path_)) path_.clear();
    }
    void TearDown() override { releaseEngineCaches(); }
    std::string path_;
};

// Look at readError before bytes: a CRC mismatch is found only after inflating, so bytes can be
// filled for an entry that failed.
struct Entry {
    std::string name;
    bool encrypted = false;
    std::string bytes;
    std::string readError;  // empty when the entry read whole with a matching CRC
};

// Inflates a raw deflate stream of a known size.
bool inflateRaw(const std::string& in, size_t size, std::string& out) {
    // The size comes from the archive's directory, so a damaged record could ask for a huge
    // buffer. The 64 MiB cap also keeps the output size within zlib's uInt.
    if (size > (64u << 20)) return false;
    out.assign(size, '\0');
    z_stream zs{};
    // Negative window bits select raw deflate, which is what zip entries hold. Such a stream
    // carries no checksum of its own, so readDecrypted compares the CRC.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&zs, Z_FINISH);
    // The output buffer has exactly the expected size, so a stream that is too long never reaches
    // its end and one that is too short leaves total_out below size. Both count as failures.
    const bool whole = status == Z_STREAM_END && zs.total_out == size;
    inflateEnd(&zs);
    return whole;
}

// The current entry through the zip reader's raw read, decrypted with the password and
// inflated; works whether or not the reader was built with decryption.
void readDecrypted(unzFile zip, const unz_file_info64& info, const char* password, Entry& entry) {
    int method = 0, level = 0;
    // The final 1 asks for a raw open: the bytes come back as stored, still compressed and
    // encrypted, and method tells how to unpack them.
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) {
        entry.readError = "does not open";
        return;
    }
    std::string stored;
    char buffer[16384];
    int got;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) stored.append(buffer, size_t(got));
    unzCloseCurrentFile(zip);
    // compressed_size includes the encryption header, so this comparison has to come before the
    // header is removed.
    if (got < 0 || stored.size() != info.compressed_size) {
        entry.readError = "is cut short";
        return;
    }
    if (entry.encrypted) {
        // Traditional zip encryption puts 12 bytes in front of the data, even for an empty file.
        if (stored.size() < 12) {
            entry.readError = "has no encryption header";
            return;
        }
        // Decrypts in place, header and data in one run, because in this cipher each decrypted
        // byte changes the keys for the next one.
        huedrop_zip_decrypt(password, reinterpret_cast<unsigned char*>(stored.data()), stored.size());
        // The header's last byte is the check byte clients test the password with.
        const unsigned check = (info.flag & 8) ? (info.dosDate >> 8) & 0xFF : (info.crc >> 24) & 0xFF;
        // With flag bit 3 set the check byte is the high byte of the DOS time: dosDate 0x58C16A20
        // gives 0x6A. Otherwise it is the top byte of the CRC: 0x1234ABCD gives 0x12. One wrong
        // password in about 256 still matches, so passing here proves little without the CRC check
        // below.
        if (static_cast<unsigned char>(stored[11]) != check) {
            entry.readError = "fails the password check byte";
            return;
        }
        stored.erase(0, 12);
    }
    if (method == 0) {
        entry.bytes = stored;
    } else if (method != Z_DEFLATED || !inflateRaw(stored, size_t(info.uncompressed_size), entry.bytes)) {
        entry.readError = method == Z_DEFLATED ? "does not inflate" : "uses compression method " + std::to_string(method);
        return;
    }
    // For stored entries this is the first comparison with the uncompressed size. The CRC also
    // catches a wrong password that matched the check byte by chance.
    if (entry.bytes.size() != info.uncompressed_size ||
        crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), static_cast<uInt>(entry.bytes.size())) != info.crc)
        entry.readError = "fails its CRC check";
}

// The same entry through the reader's own password-open; false when the reader has no
// decryption (it refuses any password).
bool readWithPasswordOpen(unzFile zip, const char* password, std::string& out, std::string& error) {
    const int opened = unzOpenCurrentFilePassword(zip, password);
    if (opened == UNZ_PARAMERROR) return false;
    if (opened != UNZ_OK) {
        error = "does not open with the reader's password-open";
        // Returning true with an error set means the reader can decrypt but failed on this entry,
        // which the caller records as the entry's problem and not as missing support.
        return true;
    }
    char buffer[16384];
    int got;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(got));
    const int closed = unzCloseCurrentFile(zip);  // checks the CRC
    if (got < 0 || closed != UNZ_OK) error = "fails to read with the reader's password-open";
    return true;
}

// Every entry of the archive, read with the password. readerDecrypts: whether the zip
// reader's own password-open works (it then has to agree).
bool readArchive(const std::string& path, const char* password, std::vector<Entry>& out, bool* readerDecrypts = nullptr) {
    // False means only that the archive did not open. Failures of single entries go into their
    // records and the walk goes on.
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return false;
    if (readerDecrypts) *readerDecrypts = false;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        Entry entry;
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            // The record is kept with an empty name, which the path check in the first test then
            // reports.
            entry.readError = "has an unreadable directory record";
            out.push_back(entry);
            continue;
        }
        entry.name = name;
        entry.encrypted = (info.flag & 1) != 0;
        readDecrypted(zip, info, password, entry);
        std::string viaReader, readerError;
        // readDecrypted has closed the entry by now, so it can be opened a second time. Entries
        // that are not encrypted skip this second read.
        if (entry.encrypted && readWithPasswordOpen(zip, password, viaReader, readerError)) {
            if (readerDecrypts) *readerDecrypts = true;
            // The first error found is kept; the reader's result counts only when the raw read
            // succeeded.
            if (entry.readError.empty() && !readerError.empty()) entry.readError = readerError;
            else if (entry.readError.empty() && viaReader != entry.bytes)
                entry.readError = "reads differently through the reader's password-open";
        }
        out.push_back(entry);
    }
    unzClose(zip);
    return true;
}

TEST_F(ArchiveCheck, EntriesAreEncryptedAndReadBackAsThePlainFiles) {
    ASSERT_FALSE(path_.empty()) << "\"" << kArchive << "\" is not found through the file lookup";
    std::vector<Entry> entries;
    bool readerDecrypts = false;
    ASSERT_TRUE(readArchive(path_, kArchivePassword, entries, &readerDecrypts))
        << path_ << " does not open as a zip archive";
    bool anyEncrypted = false;
    for (const auto& entry : entries) anyEncrypted = anyEncrypted || entry.encrypted;
    if (anyEncrypted && !readerDecrypts)
        std::cout << "note: this libminizip has no decryption (its password-open refuses); entries were "
                     "decrypted with its crypt.h over a raw read\n";
    Problems problems;
    std::set<std::string> names;
    for (const auto& entry : entries) {
        const std::string what = "entry \"" + entry.name + "\"";
        // Added before the path and read checks, so a required entry that is present but damaged
        // is reported for its damage and not also as lacking.
        names.insert(entry.name);
        // Names are paths below the resource root, matched as the lookup builds them.
        if (entry.name.empty() || entry.name[0] == '/' || entry.name.find('\\') != std::string::npos ||
            entry.name.find("..") != std::string::npos || entry.name.back() == '/') {
            problems.add(what + " is not a file path relative to the resource root");
            continue;
        }
        if (!entry.encrypted) problems.add(what + " is not encrypted");
        if (!entry.readError.empty()) {
            problems.add(what + " " + entry.readError + " with the build's archive password");
            continue;
        }
        // Shipped only inside the archive, and read the same by the game's archive layer.
        if (!readPlainFile(entry.name).empty()) problems.add(what + " also stands in the plain tree");
        unsigned long size = 0;
        // The unique_ptr takes over the returned array and frees it with delete[]. Without an
        // archive layer it stays null and the entry is reported as unreadable.
        std::unique_ptr<unsigned char[]> layer(zipLayer() ? zipLayer()->getFileDataFromZipResource(entry.name.c_str(), &size) : nullptr);
        if (!layer) problems.add(what + " does not read through the game's archive layer");
        else if (std::string(reinterpret_cast<char*>(layer.get()), size) != entry.bytes)
            problems.add(what + " reads differently through the game's archive layer");
    }
    for (const auto& required : requiredArchiveEntries())
        if (!names.count(required)) problems.add("the archive lacks \"" + required + "\"");
    EXPECT_NO_PROBLEMS(problems, "archive problems");
}

TEST_F(ArchiveCheck, AnotherPasswordDoesNotReadTheEntries) {
    ASSERT_FALSE(path_.empty()) << "\"" << kArchive << "\" is not found through the file lookup";
    std::vector<Entry> entries;
    // Opening still succeeds with a wrong password, because zip encryption covers the entries'
    // data and not the directory.
    ASSERT_TRUE(readArchive(path_, "not the password", entries));
    Problems problems;
    // An entry stored without encryption reads without an error under this password too, so it is
    // reported here as well.
    for (const auto& entry : entries)
        if (entry.readError.empty())
            problems.add("entry \"" + entry.name + "\" reads without the archive password");
    EXPECT_NO_PROBLEMS(problems, "entries open to anyone");
}

// Runs a program (no shell: the password holds shell characters) and collects its output.
int runProgram(const std::vector<std::string>& args, std::string& output) {
    // The result is the program's exit status, or -1 when it could not be started or did not exit
    // normally. Output is appended, so callers pass an empty string.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Never waits on a prompt.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Standard output and standard error share one pipe, so error messages end up in the collected
    // output.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    // The pointers borrow from args, which must stay unchanged until the spawn call returns.
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // Reading ends when the last write end closes, which is why the parent has just closed its
    // own. The pipe is drained before waitpid, since a child blocked on a full pipe would never
    // exit.
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(got));
    ::close(pipeFds[0]);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // "/usr/bin:/bin" gives "/usr/bin" up to the colon at 8, then "/bin" from 9, where no colon is
    // left and the loop stops. With a trailing colon start equals the length, which substr accepts
    // and returns as an empty entry.
    while (start <= dirs.size()) {
        const size_t colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

TEST_F(ArchiveCheck, InfoZipTestsTheArchiveWithThePasswordOnly) {
    if (!onPath("unzip")) GTEST_SKIP() << "unzip is not installed; the standard-client check is skipped";
    ASSERT_FALSE(path_.empty()) << "\"" << kArchive << "\" is not found through the file lookup";
    std::string output;
    // -t unpacks each entry in memory and checks its CRC without writing files; exit status 0
    // means that all passed.
    EXPECT_EQ(runProgram({"unzip", "-t", "-P", kArchivePassword, path_}, output), 0)
        << "unzip -t with the build's archive password fails:\n" << output;
    output.clear();
    EXPECT_NE(runProgram({"unzip", "-t", "-P", "not the password", path_}, output), 0)
        << "unzip -t accepts another password:\n" << output;
}

// Info-ZIP extracts every entry with the password to exactly the bytes the game's
// archive layer hands out for it (a real peer reading the same archive).
TEST_F(ArchiveCheck, InfoZipExtractsWhatTheArchiveLayerReads) {
    if (!onPath("unzip")) GTEST_SKIP() << "unzip is not installed; the standard-client check is skipped";
    ASSERT_FALSE(path_.empty());
    ASSERT_NE(zipLayer(), nullptr);
    ASSERT_EQ(zipLayer()->mountedArchives().size(), 1u) << "the archive does not mount with the build's password";
    Problems problems;
    for (const std::string& name : requiredArchiveEntries()) {
        // Fresh for each entry, because runProgram appends to it.
        std::string extracted;
        // -p writes the entry to standard output only (stderr is empty on success).
        if (runProgram({"unzip", "-p", "-P", kArchivePassword, path_, name}, extracted) != 0) {
            problems.add("unzip -p cannot extract \"" + name + "\"");
            continue;
        }
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> layer(zipLayer()->getFileDataFromZipResource(name.c_str(), &size));
        // Built from pointer and size, since an entry may contain zero bytes that would end a C
        // string early.
        if (!layer || std::string(reinterpret_cast<char*>(layer.get()), size) != extracted)
            problems.add("\"" + name + "\" reads differently through the archive layer than through unzip");
    }
    EXPECT_NO_PROBLEMS(problems, "archive layer disagreements with Info-ZIP");
}

}  // namespace
}  // namespace assets_test
