// A damaged blob must not make the store allocate what its packet header claims. The
// program caps single allocations (under AddressSanitizer, which the test build uses),
// so an allocation of the claimed size ends the program instead of passing unseen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "RawDatabase.h"
#include "StoreFixture.h"
#include "storage/sqliteDB.h"

extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256"; }

namespace {

using storage_test::RawDatabase;
using KeyValueStoreBounds = storage_test::StoreFixture;

std::vector<char> longHeader(uint8_t flag, uint32_t total, uint32_t size, std::size_t body) {
    std::vector<char> p = {char(flag)};
    for (uint32_t v : {total, size})
        for (int b = 0; b < 4; ++b) p.push_back(char((v >> (8 * b)) & 0xFF));
    p.resize(9 + body, 0);
    if (flag & 1) p[12] = char(0x80);  // a control word with its marker bit
    return p;
}

TEST_F(KeyValueStoreBounds, HeadersThatTheStoredLengthCannotHoldAreRejectedBeforeAllocating) {
    sqliteDB* db = sqliteDB::Share();
    db->setBlobEnable();
    const struct {
        const char* what;
        std::vector<char> packet;
    } cases[] = {
        {"compressed, 2 GiB claimed from a 9-byte body", longHeader(0x47, 18, 0x7FFFFFFF, 9)},
        {"compressed, 1 GiB claimed from 100 body bytes", longHeader(0x47, 109, 1u << 30, 100)},
        {"compressed, one byte past 85 per body byte", longHeader(0x47, 109, 100 * 85 + 1, 100)},
        {"stored, 2 GiB claimed from 10 body bytes", longHeader(0x46, 19, 0x7FFFFFFF, 10)},
        {"total field disagrees with the stored length", longHeader(0x47, 1u << 31, 1u << 30, 100)},
    };
    for (const auto& c : cases) {
        {
            RawDatabase raw(dbPath());
            ASSERT_TRUE(raw.putBlob("MapData", c.packet)) << c.what;
        }
        int count = -1;
        EXPECT_EQ(db->getBlobForKey("MapData", count), nullptr) << c.what;
        EXPECT_EQ(count, 0) << c.what;
    }
}

TEST_F(KeyValueStoreBounds, ABlobNearTheLargestExpansionStillReads) {
    // 64 KiB of one byte compresses to a few hundred bytes (long matches), well
    // inside the 85-bytes-a-body-byte bound, and reads back whole.
    sqliteDB* db = sqliteDB::Share();
    std::vector<char> run(64 * 1024, 'x');
    ASSERT_TRUE(db->setBlobForKey("MapData", run.data(), int(run.size())));
    int count = 0;
    void* back = db->getBlobForKey("MapData", count);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(count, int(run.size()));
    EXPECT_EQ(std::vector<char>(static_cast<char*>(back), static_cast<char*>(back) + count), run);
    std::free(back);
}

}  // namespace
