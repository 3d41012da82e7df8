/*
 * Drives the key/value and blob store through its single shared instance, then checks the result
 * from outside with a second SQLite connection that reads or alters the same file. Most tests
 * follow one path: Share() opens the store, the setters write, and RawDatabase or a reopened store
 * shows what reached the disk. closeStore() ends the current instance, so the next Share() has to
 * work from the file alone. Raw connections are mostly temporaries or sit in small scopes, so they
 * are closed before the store goes on. The fixture supplies the path and the scratch folder.
 */
#include <gtest/gtest.h>

#include <locale.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "RawDatabase.h"
#include "StoreFixture.h"
#include "storage/QuickLZ.h"
#include "storage/sqliteDB.h"

using storage_test::RawDatabase;
using storage_test::StoreFixture;
using storage_test::fileExists;
using storage_test::readText;
using storage_test::writeText;

namespace {

// The store hands out blob buffers that the caller owns and releases with free, so a unique_ptr
// with its usual delete would not match the allocation.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Blob = std::unique_ptr<void, FreeDeleter>;

// Copies the blob into a vector and frees the store's buffer on return. A missing blob and a
// stored empty one both give an empty vector here, so tests that must tell them apart call
// getBlobForKey themselves and look at the pointer.
std::vector<char> readBlob(const char* key, int& count) {
    Blob b(sqliteDB::Share()->getBlobForKey(key, count));
    if (!b) return {};
    const char* bytes = static_cast<const char*>(b.get());
    return std::vector<char>(bytes, bytes + count);
}

// Sorting by name gives a fixed order, so callers can compare the whole list: blobDB comes before
// valDB whichever was created first.
std::vector<std::string> tables(const std::string& path) {
    return RawDatabase(path).column("select name from sqlite_master where type='table' order by name");
}

}  // namespace

using KeyValueStore = StoreFixture;

TEST_F(KeyValueStore, FreshInstallCreatesTheValueTableAndTheBlobTableOnFirstUse) {
    // Holds only while nothing has called Share() yet, since the first call is what creates the
    // file.
    ASSERT_FALSE(fileExists(dbPath()));
    sqliteDB* db = sqliteDB::Share();
    EXPECT_TRUE(db->isValuesReady());
    // The blob table is made lazily: opening the store prepares values only, and the first blob
    // call below, even a read that finds nothing, creates blobDB.
    EXPECT_FALSE(db->isBlobReady());
    EXPECT_TRUE(fileExists(dbPath()));
    EXPECT_EQ(tables(dbPath()), std::vector<std::string>{"valDB"});

    // Starts at -1 so that the 0 expected below must have been written by the call.
    int count = -1;
    EXPECT_EQ(db->getBlobForKey("MapData", count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(db->isBlobReady());
    EXPECT_EQ(tables(dbPath()), (std::vector<std::string>{"blobDB", "valDB"}));

    // A second start finds both tables and creates nothing.
    closeStore();
    EXPECT_TRUE(sqliteDB::Share()->isValuesReady());
    // Prepares the blob side without reading or writing a blob, unlike the first half of the test,
    // where a read did it.
    sqliteDB::Share()->setBlobEnable();
    EXPECT_TRUE(sqliteDB::Share()->isBlobReady());
    EXPECT_EQ(tables(dbPath()), (std::vector<std::string>{"blobDB", "valDB"}));
}

TEST_F(KeyValueStore, CreateUsesTheGivenPathAndShareReturnsThatInstance) {
    const std::string other = dir_.file("Other.db");
    EXPECT_TRUE(sqliteDB::Create(other.c_str()));
    sqliteDB* first = sqliteDB::Share();
    // Still reports success, because it means that an instance exists, not that this path was
    // opened. The unchanged pointer below shows that the path had no effect.
    EXPECT_TRUE(sqliteDB::Create("ignored.db"));  // an instance exists already
    EXPECT_EQ(sqliteDB::Share(), first);
    first->setIntegerForKey("coins", 5);
    EXPECT_TRUE(fileExists(other));
    EXPECT_FALSE(fileExists(dbPath()));
    EXPECT_EQ(RawDatabase(other).value("coins"), "5");
}

TEST_F(KeyValueStore, StoresValuesInTheirTextForms) {
    sqliteDB* db = sqliteDB::Share();
    struct Case {
        const char* key;
        // Runs later, in the loop below. The key is repeated inside each lambda and must equal the
        // key field, which is what the raw read looks up.
        std::function<void()> write;
        const char* text;
    };
    // Integers are stored as plain decimal text and booleans as 1 or 0. Doubles keep six
    // significant digits without trailing zeros, so 3.0 becomes 3 and 1234567.0 becomes
    // 1.23457e+06, which reads back as 1234570: a large double does not survive exactly.
    const Case cases[] = {
        {"i_neg", [db] { db->setIntegerForKey("i_neg", -42); }, "-42"},
        {"i_zero", [db] { db->setIntegerForKey("i_zero", 0); }, "0"},
        {"i_max", [db] { db->setIntegerForKey("i_max", INT_MAX); }, "2147483647"},
        {"i_min", [db] { db->setIntegerForKey("i_min", INT_MIN); }, "-2147483648"},
        {"b_true", [db] { db->setBoolForKey("b_true", true); }, "1"},
        {"b_false", [db] { db->setBoolForKey("b_false", false); }, "0"},
        {"d_half", [db] { db->setDoubleForKey("d_half", 0.5); }, "0.5"},
        {"d_big", [db] { db->setDoubleForKey("d_big", 1234567.0); }, "1.23457e+06"},
        {"d_small", [db] { db->setDoubleForKey("d_small", 0.0000001); }, "1e-07"},
        {"d_whole", [db] { db->setDoubleForKey("d_whole", 3.0); }, "3"},
        {"d_neg", [db] { db->setDoubleForKey("d_neg", -2.25); }, "-2.25"},
        {"s_text", [db] { db->setStringForKey("s_text", "hello world"); }, "hello world"},
        {"s_empty", [db] { db->setStringForKey("s_empty", ""); }, ""},
    };
    for (const Case& c : cases) c.write();
    RawDatabase raw(dbPath());
    for (const Case& c : cases) EXPECT_EQ(raw.value(c.key), c.text) << c.key;
}

TEST_F(KeyValueStore, RoundTripsEveryValueType) {
    sqliteDB* db = sqliteDB::Share();
    db->setIntegerForKey("i", -42);
    db->setBoolForKey("t", true);
    db->setBoolForKey("f", false);
    db->setDoubleForKey("d", 0.25);
    db->setStringForKey("s", "text with spaces");
    closeStore();  // values come back from the file, not from memory
    db = sqliteDB::Share();
    // Each default here differs from the stored value, so a read that fell back to its default
    // would fail the check.
    EXPECT_EQ(db->getIntegerForKey("i", 7), -42);
    EXPECT_TRUE(db->getBoolForKey("t", false));
    EXPECT_FALSE(db->getBoolForKey("f", true));
    EXPECT_DOUBLE_EQ(db->getDoubleForKey("d", 9.0), 0.25);
    EXPECT_EQ(db->getStringForKey("s", "x"), "text with spaces");
}

TEST_F(KeyValueStore, MissingKeysReadAsTheDefault) {
    sqliteDB* db = sqliteDB::Share();
    EXPECT_EQ(db->getIntegerForKey("nothing", 17), 17);
    EXPECT_TRUE(db->getBoolForKey("nothing", true));
    EXPECT_DOUBLE_EQ(db->getDoubleForKey("nothing", 1.5), 1.5);
    EXPECT_EQ(db->getStringForKey("nothing", "dflt"), "dflt");
    // A null default is accepted and reads as empty text.
    EXPECT_EQ(db->getStringForKey("nothing", nullptr), "");
}

// Texts written by other versions or by hand: how each read converts them.
TEST_F(KeyValueStore, ConvertsStoredTextsOnRead) {
    struct Case {
        const char* text;
        int integer;
        bool boolean;
        double real;
    };
    // Integers follow the C prefix rules and stop at the first character that does not fit, so
    // 12abc gives 12 and 1.5 gives 1. Among these texts only 1 reads as true; 2, 11 and the word
    // true are all false. 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
    const Case cases[] = {
        {"010", 8, false, 10.0},      // octal for integers, decimal for doubles
        {"0x1A", 26, false, 26.0},    // hexadecimal
        {"abc", 0, false, 0.0},       // no digits: 0, not the default
        {"1", 1, true, 1.0},
        {"2", 2, false, 2.0},
        {"0", 0, false, 0.0},
        {"11", 11, false, 11.0},
        {"true", 0, false, 0.0},
        {"-7", -7, false, -7.0},
        {"12abc", 12, false, 12.0},
        {"1.5", 1, false, 1.5},
        {"4294967297", 1, false, 4294967297.0},  // truncated to int
    };
    {
        // Opening the store once creates the file and the valDB table that the raw inserts need.
        // It is closed again so that the reads below come from a newly opened store.
        sqliteDB::Share();
        closeStore();
        RawDatabase raw(dbPath());
        // Each text is its own key, which lets the loop below look a case up without a separate
        // name.
        for (const Case& c : cases) ASSERT_TRUE(raw.putValue(c.text, c.text));
        ASSERT_TRUE(raw.putValue("empty", ""));
    }
    sqliteDB* db = sqliteDB::Share();
    for (const Case& c : cases) {
        // No case expects -99, so getting it would mean that the default was used for a key that
        // exists.
        EXPECT_EQ(db->getIntegerForKey(c.text, -99), c.integer) << c.text;
        EXPECT_EQ(db->getBoolForKey(c.text, true), c.boolean) << c.text;
        EXPECT_DOUBLE_EQ(db->getDoubleForKey(c.text, -99.0), c.real) << c.text;
    }
    // An empty text reads as the default for every converted read.
    EXPECT_EQ(db->getIntegerForKey("empty", 5), 5);
    EXPECT_TRUE(db->getBoolForKey("empty", true));
    EXPECT_DOUBLE_EQ(db->getDoubleForKey("empty", 2.5), 2.5);
    // The string read is the exception: empty text is a valid string, so it comes back as stored
    // and the default is not used.
    EXPECT_EQ(db->getStringForKey("empty", "d"), "");
}

// A process whose numeric locale writes "0,5" still reads and writes doubles with
// ".": the texts in the file are the same whatever the phone's language.
TEST_F(KeyValueStore, DoublesUseADotWhateverTheLocale) {
    // This machine may have no comma locale installed; build one beside the test.
    const std::string locales = dir_.file("locales");
    // The output is discarded because a failed build needs no message: setlocale below then finds
    // no such locale and the test is skipped.
    const std::string build = "localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1";
    ::mkdir(locales.c_str(), 0700);
    // -1 means that the command could not be started at all. A localedef that ran and failed gives
    // another status and is caught by the locale check further down.
    if (std::system(build.c_str()) == -1) GTEST_SKIP() << "cannot run localedef";
    ::setenv("LOCPATH", locales.c_str(), 1);
    // LOCPATH has to be set before this call, since the C library looks there while loading the
    // locale.
    const bool comma = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // Declared before the skip below, which returns from the test: the destructor runs on that
    // path too, so later tests do not inherit the comma locale or LOCPATH.
    struct Restore {
        ~Restore() {
            setlocale(LC_ALL, "C");
            ::unsetenv("LOCPATH");
        }
    } restore;
    // Under a comma locale strtod stops at the dot and gives 0 for this text. Getting 0.5 means
    // that the dot is still the separator, and the test would prove nothing.
    if (!comma || std::strtod("0.5", nullptr) == 0.5) GTEST_SKIP() << "no comma locale available";

    sqliteDB* db = sqliteDB::Share();
    db->setDoubleForKey("d", 0.5);
    EXPECT_EQ(RawDatabase(dbPath()).value("d"), "0.5");
    EXPECT_DOUBLE_EQ(db->getDoubleForKey("d", 9.0), 0.5);
    // Puts in the exponent form by hand, so the read is checked on a text that this process did
    // not write: 1.23457e+06 must give 1234570, not stop after the 1.
    ASSERT_TRUE(RawDatabase(dbPath()).putValue("e", "1.23457e+06"));
    EXPECT_DOUBLE_EQ(db->getDoubleForKey("e", 9.0), 1234570.0);
    // The locale is the process's own again afterwards.
    EXPECT_EQ(std::strtod("0,25", nullptr), 0.25);
}

TEST_F(KeyValueStore, RewritingAKeyKeepsOneRowWithTheLaterValue) {
    sqliteDB* db = sqliteDB::Share();
    db->setIntegerForKey("coins", 10);
    db->setIntegerForKey("coins", 250);
    RawDatabase raw(dbPath());
    // Counting rows catches a second insert that a lookup by key could hide by returning just one
    // of the rows.
    EXPECT_EQ(raw.column("select count(*) from valDB where val_name='coins'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(raw.value("coins"), "250");
}

// Keys and texts go to SQLite as parameters: quotes and SQL in them are just text.
TEST_F(KeyValueStore, QuotesAndSqlInKeysAndTextsAreStoredVerbatim) {
    sqliteDB* db = sqliteDB::Share();
    const char* key = "it's";
    const char* text = "x'); drop table valDB; --";
    db->setStringForKey(key, text);
    db->setStringForKey("a' or '1'='1", "quoted");
    EXPECT_EQ(db->getStringForKey(key, ""), text);
    // Pasted into the SQL text, this key would make the condition true for every row and return
    // some stored value. Bound as a parameter it matches nothing, so the default comes back.
    EXPECT_EQ(db->getStringForKey("missing' or '1'='1", "none"), "none");
    EXPECT_EQ(db->getStringForKey("a' or '1'='1", ""), "quoted");
    int count = 0;
    const char bytes[] = "blob";
    // The length 4 leaves out the terminating zero of the literal. The cast is needed because the
    // setter takes a non-const pointer.
    EXPECT_TRUE(db->setBlobForKey("k'); drop table blobDB; --", const_cast<char*>(bytes), 4));
    EXPECT_EQ(readBlob("k'); drop table blobDB; --", count), std::vector<char>(bytes, bytes + 4));
    EXPECT_EQ(tables(dbPath()), (std::vector<std::string>{"blobDB", "valDB"}));
    EXPECT_EQ(RawDatabase(dbPath()).value(key), text);
}

TEST_F(KeyValueStore, BlobsRoundTripAtEverySize) {
    // A fixed seed gives the same bytes on every run, so a failing size can be repeated.
    std::mt19937 rng(3);
    sqliteDB* db = sqliteDB::Share();
    for (int size : {1, 12, 100, 215, 216, 4096, 70000}) {
        std::vector<char> bytes(size);
        // Only the values 0 to 5 occur, so the longer inputs contain repeats for the packer to
        // work on.
        for (char& b : bytes) b = char(rng() % 6);
        const std::string key = "blob" + std::to_string(size);
        ASSERT_TRUE(db->setBlobForKey(key.c_str(), bytes.data(), size)) << size;
        int count = -1;
        EXPECT_EQ(readBlob(key.c_str(), count), bytes) << size;
        EXPECT_EQ(count, size);
        // What is stored is the packet of the bytes.
        const std::vector<char> stored = RawDatabase(dbPath()).blob(key);
        // Asks the packet itself for its unpacked size, which shows that the column holds a
        // QuickLZ packet and not the raw bytes.
        EXPECT_EQ(qlz::qlz_size_decompressed(stored.data(), stored.size()), std::size_t(size));
    }
    // Writing again replaces the value.
    const char later[3] = {9, 8, 7};
    // Goes from 100 bytes to 3, so anything left of the older, longer value would show in the
    // comparison.
    ASSERT_TRUE(db->setBlobForKey("blob100", const_cast<char*>(later), 3));
    int count = 0;
    EXPECT_EQ(readBlob("blob100", count), std::vector<char>(later, later + 3));
}

TEST_F(KeyValueStore, MissingBlobReadsAsNullWithCountZero) {
    int count = 55;
    EXPECT_EQ(sqliteDB::Share()->getBlobForKey("MapData", count), nullptr);
    EXPECT_EQ(count, 0);
}

// An empty value has no packet; it is stored as a zero-length blob and reads back
// as an empty value without the reader looking into it.
TEST_F(KeyValueStore, EmptyBlobIsStoredAndReadBackAsEmpty) {
    sqliteDB* db = sqliteDB::Share();
    char none = 0;
    ASSERT_TRUE(db->setBlobForKey("empty", &none, 0));
    EXPECT_EQ(RawDatabase(dbPath()).column("select typeof(value) || ':' || length(value) from blobDB "
                                           "where key='empty'"),
              std::vector<std::string>{"blob:0"});
    int count = -1;
    // Here the pointer carries the meaning: non-null with count 0 is an empty value, while null
    // with count 0 is a missing one. Blob still frees the buffer.
    Blob b(db->getBlobForKey("empty", count));
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(count, 0);
    // A null pointer with a positive size and a negative size are both refused, whereas size 0
    // above is a valid write.
    EXPECT_FALSE(db->setBlobForKey("bad", nullptr, 5));
    EXPECT_FALSE(db->setBlobForKey("bad", &none, -1));
}

TEST_F(KeyValueStore, DamagedBlobsReadAsMissing) {
    sqliteDB* db = sqliteDB::Share();
    std::vector<char> board(100);
    for (int i = 0; i < 100; ++i) board[i] = char(i % 6);
    ASSERT_TRUE(db->setBlobForKey("MapData", board.data(), 100));
    const std::vector<char> good = RawDatabase(dbPath()).blob("MapData");
    // Keeps the edits below inside the packet: one case drops the last three bytes and another
    // changes the byte at index 2.
    ASSERT_GT(good.size(), 12u);

    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    // Each entry has to be turned down by a different check, from a packet too short to hold its
    // header to a header whose claimed size has nothing behind it.
    std::vector<Case> cases = {
        {"cut short", std::vector<char>(good.begin(), good.end() - 3)},
        {"one byte", {0x45}},
        {"not a packet", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"long header claiming 4 GB",
         {0x47, 18, 0, 0, 0, char(0xff), char(0xff), char(0xff), char(0xff), 0, 0, 0, char(0x80), 1,
          2, 3, 4, 5}},
    };
    std::vector<char> wrongSize = good;
    // Changes the recorded size from 100 to 99 while the packed data still yields 100 bytes, so
    // the damage shows only when the two are compared.
    wrongSize[2] = char(99);
    cases.push_back({"recorded size disagrees with the tokens", wrongSize});

    for (const Case& c : cases) {
        {
            // The raw connection closes at the end of this scope, so it holds nothing open while
            // the store reads the damaged row.
            RawDatabase raw(dbPath());
            ASSERT_TRUE(raw.putBlob("MapData", c.bytes)) << c.what;
        }
        int count = -1;
        EXPECT_EQ(db->getBlobForKey("MapData", count), nullptr) << c.what;
        EXPECT_EQ(count, 0) << c.what;
    }
    {
        RawDatabase raw(dbPath());
        // The row still exists but its value is NULL, which must read as missing, not as the empty
        // value that a zero-length blob gives.
        ASSERT_TRUE(raw.exec("update blobDB set value=NULL where key='MapData'"));
    }
    int count = -1;
    EXPECT_EQ(db->getBlobForKey("MapData", count), nullptr);
    EXPECT_EQ(count, 0);
}

// The blob statements are prepared with the legacy interface, which reports a
// schema change made by another connection instead of preparing again itself.
TEST_F(KeyValueStore, BlobOperationsRetryAfterASchemaChange) {
    sqliteDB* db = sqliteDB::Share();
    const char bytes[] = "abcdefgh";
    ASSERT_TRUE(db->setBlobForKey("k", const_cast<char*>(bytes), 8));
    // Every round changes the schema twice, once before the blob write and once before the blob
    // read, so both statements meet a change. The length shrinks from 8 to 7 to 6, so a write that
    // was lost would leave the longer value of the round before.
    for (int round = 0; round < 3; ++round) {
        {
            RawDatabase raw(dbPath());
            ASSERT_TRUE(raw.exec("create table other" + std::to_string(round) + " (x)"));
        }
        ASSERT_TRUE(db->setBlobForKey("k", const_cast<char*>(bytes), 8 - round)) << round;
        {
            RawDatabase raw(dbPath());
            ASSERT_TRUE(raw.exec("drop table other" + std::to_string(round)));
        }
        int count = 0;
        EXPECT_EQ(readBlob("k", count), std::vector<char>(bytes, bytes + 8 - round)) << round;
        // The value statements have to get past the same schema changes as the blob ones.
        db->setIntegerForKey("after", round);
        EXPECT_EQ(db->getIntegerForKey("after", -1), round);
    }
}

TEST_F(KeyValueStore, WithoutADatabaseReadsGiveDefaultsAndWritesDoNothing) {
    // SQLite creates a missing file but not missing folders, so opening this path fails.
    const std::string path = dir_.file("no/such/folder/UserData.db");
    // True although no database can be opened: the instance exists, and isValuesReady() is what
    // tells whether it can store anything.
    ASSERT_TRUE(sqliteDB::Create(path.c_str()));
    sqliteDB* db = sqliteDB::Share();
    EXPECT_FALSE(db->isValuesReady());
    db->setIntegerForKey("coins", 5);
    EXPECT_EQ(db->getIntegerForKey("coins", 10), 10);
    EXPECT_EQ(db->getStringForKey("coins", "d"), "d");
    char bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(db->setBlobForKey("MapData", bytes, 4));
    int count = 7;
    EXPECT_EQ(db->getBlobForKey("MapData", count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(db->beginBatch());
    EXPECT_FALSE(fileExists(path));
}

// A file SQLite cannot read is kept under a new name, byte for byte, and a fresh
// database takes its place, so saving goes on.
TEST_F(KeyValueStore, UnreadableFileIsMovedAsideAndAFreshDatabaseStarts) {
    // A real database whose table page is overwritten: the header reads fine.
    std::string broken;
    {
        sqliteDB* db = sqliteDB::Share();
        for (int i = 0; i < 200; ++i)
            db->setIntegerForKey(("key" + std::to_string(i)).c_str(), i);
        closeStore();
        broken = readText(dbPath());
        // 200 rows take the file past its first 4096 bytes; the check keeps the overwritten range,
        // 4104 to 4295, inside the string and away from the file header at the start.
        ASSERT_GE(broken.size(), 8192u);
        for (std::size_t i = 4096 + 8; i < 4096 + 200; ++i) broken[i] = char(0xA5);
    }
    // The damage shows up at different depths: no database signature at all, a correct signature
    // followed by zeros, and a correct header with a broken page behind it.
    const std::string cases[] = {
        std::string("this is not a database, just some text.\n"),
        std::string(4096, '\0').replace(0, 16, "SQLite format 3"),
        broken,
    };
    int n = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(n);
        writeText(dbPath(), bytes);
        // The log has to move along with its database: left at the old name, it would lie beside
        // the fresh file as if it belonged to it.
        writeText(dbPath() + "-wal", "stale log of the damaged file");
        sqliteDB* db = sqliteDB::Share();
        EXPECT_TRUE(db->isValuesReady());
        // Copies set aside earlier stay in the folder, so the number grows with each case:
        // .damaged-1, then .damaged-2 and .damaged-3.
        const std::string aside = dbPath() + ".damaged-" + std::to_string(++n);
        EXPECT_EQ(db->movedAsidePath(), aside);
        EXPECT_EQ(readText(aside), bytes);
        EXPECT_EQ(readText(aside + "-wal"), "stale log of the damaged file");

        db->setIntegerForKey("coins", 42);
        char board[100] = {1, 2, 3};
        EXPECT_TRUE(db->setBlobForKey("MapData", board, 100));
        closeStore();
        EXPECT_EQ(sqliteDB::Share()->getIntegerForKey("coins", 0), 42);
        // Describes the latest opening only. This one found a healthy file and moved nothing, so
        // the path is empty.
        EXPECT_TRUE(sqliteDB::Share()->movedAsidePath().empty());
        closeStore();
        std::remove(dbPath().c_str());
    }
}

TEST_F(KeyValueStore, BatchCommitsAllWritesTogether) {
    sqliteDB* db = sqliteDB::Share();
    db->setIntegerForKey("coins", 1);
    {
        sqliteDB::Batch batch(db);
        db->setIntegerForKey("coins", 2);
        db->setIntegerForKey("item_01", 2);
        char b[3] = {1, 2, 3};
        EXPECT_TRUE(db->setBlobForKey("MapData", b, 3));
        // Another connection still sees the old state until the commit.
        EXPECT_EQ(RawDatabase(dbPath()).value("coins"), "1");
        // The raw reader gives this marker for a key without a row, which keeps it apart from an
        // empty text.
        EXPECT_EQ(RawDatabase(dbPath()).value("item_01"), "<missing>");
        // Reads inside the batch see its writes.
        EXPECT_EQ(db->getIntegerForKey("coins", 0), 2);
        EXPECT_TRUE(batch.commit());
    }
    RawDatabase raw(dbPath());
    EXPECT_EQ(raw.value("coins"), "2");
    EXPECT_EQ(raw.value("item_01"), "2");
    // The raw column holds the packed form, 12 bytes for the 3 bytes written.
    EXPECT_EQ(raw.blob("MapData").size(), 12u);
}

TEST_F(KeyValueStore, BatchLeftWithoutCommitStoresNothing) {
    sqliteDB* db = sqliteDB::Share();
    db->setIntegerForKey("coins", 1);
    {
        // Leaving the scope without commit() makes the destructor cancel the batch, so an early
        // return in a caller cannot leave half of its writes behind.
        sqliteDB::Batch batch(db);
        db->setIntegerForKey("coins", 2);
        char b[3] = {1, 2, 3};
        db->setBlobForKey("MapData", b, 3);  // creates blobDB inside the batch
    }
    // Read through the same connection, so this shows a real rollback and not just a commit that
    // others cannot see yet.
    EXPECT_EQ(db->getIntegerForKey("coins", 0), 1);
    int count = -1;
    EXPECT_EQ(db->getBlobForKey("MapData", count), nullptr);
    // The table creation was rolled back with the batch; blob writes still work.
    char b[2] = {5, 6};
    EXPECT_TRUE(db->setBlobForKey("MapData", b, 2));
    EXPECT_EQ(readBlob("MapData", count), std::vector<char>(b, b + 2));
}

TEST_F(KeyValueStore, NestedBatchesCommitOnlyWithTheOutermost) {
    sqliteDB* db = sqliteDB::Share();
    ASSERT_TRUE(db->beginBatch());
    db->setIntegerForKey("a", 1);
    ASSERT_TRUE(db->beginBatch());
    db->setIntegerForKey("b", 2);
    // True means only that the inner level closed without trouble. Nothing is in the file yet, as
    // the raw read on the next line shows.
    EXPECT_TRUE(db->commitBatch());
    EXPECT_EQ(RawDatabase(dbPath()).value("b"), "<missing>");
    EXPECT_TRUE(db->commitBatch());
    EXPECT_EQ(RawDatabase(dbPath()).value("a"), "1");
    EXPECT_EQ(RawDatabase(dbPath()).value("b"), "2");
    EXPECT_FALSE(db->commitBatch());  // nothing open

    // A cancelled inner batch takes the outer one with it.
    ASSERT_TRUE(db->beginBatch());
    db->setIntegerForKey("a", 10);
    ASSERT_TRUE(db->beginBatch());
    db->setIntegerForKey("b", 20);
    // Closes the inner level and marks the outer one as failed, but the outer one stays open and
    // still needs its own commitBatch() call.
    db->cancelBatch();
    // Written after the cancel but still inside the outer batch, so it is dropped too and does not
    // land as a write of its own.
    db->setIntegerForKey("c", 30);
    EXPECT_FALSE(db->commitBatch());
    // The values 1 and 2 come from the first batch, which was committed before; 10 and 20 are
    // gone.
    EXPECT_EQ(db->getIntegerForKey("a", 0), 1);
    EXPECT_EQ(db->getIntegerForKey("b", 0), 2);
    EXPECT_EQ(db->getIntegerForKey("c", 0), 0);
}

// One failed write makes the whole batch fail: nothing of it lands.
TEST_F(KeyValueStore, FailedWriteInsideABatchDiscardsTheBatch) {
    sqliteDB* db = sqliteDB::Share();
    db->setIntegerForKey("coins", 100);
    sqliteDB::Batch batch(db);
    db->setIntegerForKey("coins", 50);
    // Refused for its null pointer before anything is stored, yet it still marks the batch as
    // failed. The valid write after it does not clear that mark.
    EXPECT_FALSE(db->setBlobForKey("MapData", nullptr, 100));
    db->setIntegerForKey("item_01", 9);
    // A failed commit also ends the batch, although the object lives until the end of the test.
    // The write further down therefore reaches the file at once.
    EXPECT_FALSE(batch.commit());
    EXPECT_EQ(db->getIntegerForKey("coins", 0), 100);
    EXPECT_EQ(db->getIntegerForKey("item_01", 0), 0);
    // The next write is on its own again.
    db->setIntegerForKey("coins", 60);
    EXPECT_EQ(RawDatabase(dbPath()).value("coins"), "60");
}
