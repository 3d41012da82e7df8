#pragma once
// The bridge's process-wide values. The Java side may write them from any thread while
// the screens poll them on the main thread: status words are atomics, texts and the
// product list sit behind a lock.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace bridge {

constexpr std::size_t kTextLimit = 255;    // package name and each product field
constexpr std::size_t kErrorLimit = 1023;  // last payment error

enum ShareStatus : int { kSharePosting = 0, kShareSucceeded = 1, kShareFailed = 2, kShareIdle = 3 };
enum PaymentState : int { kPaymentNone = 0, kPaymentPending = 1, kPaymentSucceeded = 2, kPaymentFailed = 3 };

// Texts handed out as plain pointers. Every stored value is kept for the life of the
// process, so a pointer a screen holds stays readable even while the Java side writes
// the item again on another thread.
enum class TextItem { PackageName, DeviceID, PlayerID, PlayerName };
const char* StoreText(TextItem item, const std::string& value);
const char* Text(TextItem item);

std::atomic<bool>& TabletFlag();
std::atomic<bool>& BannerVisible();
std::atomic<std::int64_t>& RewardVideoClock();
std::atomic<std::int64_t>& InterstitialClock();
std::atomic<int>& ShareStatusWord();
std::atomic<int>& PaymentStateWord();
// Successful payments reported since library load. Counted before the state says
// succeeded, so a poller sees a success even when a later change (a second answer
// or a reset) overwrote the state before its next frame.
std::atomic<unsigned>& PaymentSuccessCount();

// A finished post (1 or 2) is returned once and leaves the status idle (3).
int TakeShareStatus();

// The error text is in place before the state says failed, so a poller that sees 3
// reads the matching text.
void RecordPaymentFailure(const std::string& error);
std::string LastPaymentError();

struct ProductRecord {
    std::string id;
    std::string price;
    std::string title;
};

// Appends the record (fields cut to kTextLimit) unless its id is already listed; the
// first record for an id stays. Returns whether it was appended.
bool AddProduct(ProductRecord record);
int ProductCount();
int ProductIndex(const char* id);
bool ProductAt(int index, ProductRecord& out);
bool ProductById(const char* id, ProductRecord& out);

// Back to the values at library load; for tests only (the game never resets the bridge).
void ResetState();

}  // namespace bridge
