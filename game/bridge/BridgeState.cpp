/*
 * Holds the values that Java threads write and the screens poll. Each store or flag is a
 * function-local static, built on first use, which C++ makes thread-safe. Texts are kept in a set
 * and published through atomic pointers, so readers take no lock, while products and the payment
 * error are copied out under a mutex.
 */
#include "bridge/BridgeState.h"

#include <mutex>
#include <set>
#include <vector>

#include "bridge/Utf8.h"

namespace bridge {

namespace {

// Must equal the number of TextItem values, since the enum value is the index into current.
constexpr int kTextItems = 4;

struct TextStore {
    std::mutex lock;
    std::set<std::string> kept;  // node-based: element addresses never move
    std::atomic<const char*> current[kTextItems];

    // Each item starts at the empty text, so Text returns a readable pointer before anything is
    // stored.
    TextStore() {
        const char* empty = kept.insert(std::string()).first->c_str();
        for (auto& item : current) item.store(empty);
    }
};

TextStore& Texts() {
    static TextStore store;
    return store;
}

struct ProductStore {
    std::mutex lock;
    std::vector<ProductRecord> records;
    std::string lastError;
};

ProductStore& Products() {
    static ProductStore store;
    return store;
}

// The caller must hold the store's lock. This cannot take it itself, because std::mutex is not
// recursive. A null id is reported as not found.
int FindLocked(const std::vector<ProductRecord>& records, const char* id) {
    if (!id) return -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

const char* StoreText(TextItem item, const std::string& value) {
    TextStore& texts = Texts();
    std::lock_guard<std::mutex> guard(texts.lock);
    // A value seen before yields its existing element, so repeated stores of the same text use no
    // more memory.
    const char* kept = texts.kept.insert(value).first->c_str();
    // Published after the string is complete, so a reader without the lock sees finished text.
    texts.current[static_cast<int>(item)].store(kept);
    return kept;
}

const char* Text(TextItem item) { return Texts().current[static_cast<int>(item)].load(); }

std::atomic<bool>& TabletFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::atomic<bool>& BannerVisible() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::atomic<std::int64_t>& RewardVideoClock() {
    static std::atomic<std::int64_t> clock{0};
    return clock;
}

std::atomic<std::int64_t>& InterstitialClock() {
    static std::atomic<std::int64_t> clock{0};
    return clock;
}

std::atomic<int>& ShareStatusWord() {
    static std::atomic<int> status{kShareIdle};
    return status;
}

std::atomic<int>& PaymentStateWord() {
    static std::atomic<int> state{kPaymentNone};
    return state;
}

std::atomic<unsigned>& PaymentSuccessCount() {
    static std::atomic<unsigned> count{0};
    return count;
}

int TakeShareStatus() {
    std::atomic<int>& status = ShareStatusWord();
    int seen = status.load();
    // A result that lands between the read and the reset must not be wiped unseen.
    while ((seen == kShareSucceeded || seen == kShareFailed) &&
           !status.compare_exchange_weak(seen, kShareIdle)) {
    }
    return seen;
}

void RecordPaymentFailure(const std::string& error) {
    ProductStore& store = Products();
    {
        std::lock_guard<std::mutex> guard(store.lock);
        store.lastError = TruncateUtf8(error, kErrorLimit);
    }
    PaymentStateWord().store(kPaymentFailed);
}

std::string LastPaymentError() {
    ProductStore& store = Products();
    std::lock_guard<std::mutex> guard(store.lock);
    // Returned as a copy, because the stored text may change once the lock is released.
    return store.lastError;
}

bool AddProduct(ProductRecord record) {
    // Fields are cut before the lookup, so ids that become equal after cutting count as the same
    // product.
    record.id = TruncateUtf8(record.id, kTextLimit);
    record.price = TruncateUtf8(record.price, kTextLimit);
    record.title = TruncateUtf8(record.title, kTextLimit);
    ProductStore& store = Products();
    std::lock_guard<std::mutex> guard(store.lock);
    // The check and the append share one lock, so two threads cannot both add the same id.
    if (FindLocked(store.records, record.id.c_str()) >= 0) return false;
    store.records.push_back(std::move(record));
    return true;
}

int ProductCount() {
    ProductStore& store = Products();
    std::lock_guard<std::mutex> guard(store.lock);
    return static_cast<int>(store.records.size());
}

// An index stays valid as more products arrive, since records are appended and only ResetState
// removes them.
int ProductIndex(const char* id) {
    ProductStore& store = Products();
    std::lock_guard<std::mutex> guard(store.lock);
    return FindLocked(store.records, id);
}

bool ProductAt(int index, ProductRecord& out) {
    ProductStore& store = Products();
    std::lock_guard<std::mutex> guard(store.lock);
    // On failure out is left as it was.
    if (index < 0 || index >= static_cast<int>(store.records.size())) return false;
    out = store.records[static_cast<std::size_t>(index)];
    return true;
}

bool ProductById(const char* id, ProductRecord& out) {
    ProductStore& store = Products();
    std::lock_guard<std::mutex> guard(store.lock);
    // Search and copy happen under one lock, so the index cannot go stale between them.
    int index = FindLocked(store.records, id);
    if (index < 0) return false;
    out = store.records[static_cast<std::size_t>(index)];
    return true;
}

void ResetState() {
    // Earlier pointers from Text stay readable, because the set of kept strings is not cleared.
    for (int i = 0; i < kTextItems; ++i) StoreText(static_cast<TextItem>(i), std::string());
    TabletFlag().store(false);
    BannerVisible().store(false);
    RewardVideoClock().store(0);
    InterstitialClock().store(0);
    ShareStatusWord().store(kShareIdle);
    PaymentStateWord().store(kPaymentNone);
    PaymentSuccessCount().store(0);
    ProductStore& store = Products();
    std::lock_guard<std::mutex> guard(store.lock);
    store.records.clear();
    store.lastError.clear();
}

}  // namespace bridge
