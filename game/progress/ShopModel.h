#pragma once
// The shop's rules without any drawing: the eight rows, which buttons a balance pays
// for, the tool buy, and the store purchase from its start to its one credit. The
// screen (ShopLayer) only shows what these decide.
class GameData;

namespace shop {

enum class RowKind { Tool, FreeCoin, Pack };

struct ShopRow {
    const char* icon;       // picture of the row
    int amount;             // shown as "X %d" and credited: tools, coins
    RowKind kind;
    int price;              // coins a tool row costs (0 for the others)
    const char* productId;  // store product of a pack row (null for the others)
};

constexpr int kRowCount = 8;
constexpr int kFixedRows = 3;  // the two tools and the free coin
constexpr int kHammerRow = 0;
constexpr int kReshuffleRow = 1;
constexpr int kFreeCoinRow = 2;
constexpr int kFirstPackRow = 3;

// Row r of the table (0 <= r < kRowCount).
const ShopRow& Row(int row);
// The row whose button carries this tag (tag = row + 1), or null.
const ShopRow* RowOfTag(int tag);
// Rows shown when the store reported `productCount` products: the fixed rows and one
// pack per product, at most five (the table has no more).
int VisibleRows(int productCount);
// A tool row's button is enabled exactly when the balance covers its price.
bool CanAfford(int row, int coins);

enum class ToolBuy { Bought, TooPoor, NotATool };
// Pays the row's price and adds its tools; coins and stock are saved together in one
// batch (GameData::Save), so a killed app keeps both or neither.
ToolBuy BuyTool(int row, GameData& data);

// Credits one watched video's coin and saves.
void CreditFreeCoin(GameData& data);

// The store purchase under way. It lives beside the bridge, not in a shop: a shop that
// was taken down while waiting (a scene change from the pause dialog the app's trip to
// the background opened) leaves the purchase pending, and the next shop picks it up.
class StorePurchase {
public:
    enum class Result {
        Idle,       // no purchase pending
        Waiting,    // still under way
        Succeeded,  // the pack's coins were credited and saved, once
        Failed,     // the store reported a failure; nothing credited
        Reset,      // the payment state went back to none: nothing credited, no message
    };

    // Marks the pack row pending (remembering the successes counted so far) and returns
    // its product id for ObjCalls::BuyProductIdentifier; null for a row that is no pack.
    static const char* Start(int row, unsigned successesSoFar);
    // Decides the pending purchase from the payment state and the bridge's success
    // count. A success counted since Start credits the pack even when the state word has
    // already moved on (a second answer between two frames). The first result ends the
    // purchase; what arrives after it changes nothing.
    static Result Poll(int paymentState, unsigned successes, GameData& data);

    static bool Pending();
    static int PendingRow();  // -1 when none
    // The row of the purchase the last result belonged to (-1 before any).
    static int LastRow();
    // Forgets any purchase; for tests only.
    static void Reset();
};

}  // namespace shop
