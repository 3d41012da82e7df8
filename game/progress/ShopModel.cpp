/*
 * Holds the table of shop rows and applies purchases to GameData: tools bought with coins, a free
 * coin and store packs. A pack takes two steps: Start notes the pending row and the success count
 * in variables shared by the whole program, and later Poll calls compare against them until the
 * purchase ends. Each change of a balance is saved first and announced through balances::Changed
 * afterwards.
 */
#include "progress/ShopModel.h"

#include "progress/Balances.h"

#include "bridge/BridgeState.h"
#include "storage/GameData.h"
#include "rules/Saturating.h"

namespace shop {
namespace {

const ShopRow kRows[kRowCount] = {
    {"hammer.png", 3, RowKind::Tool, 15, nullptr},
    {"handsaw.png", 3, RowKind::Tool, 18, nullptr},
    {"coins.png", 1, RowKind::FreeCoin, 0, nullptr},
    {"coins.png", 20, RowKind::Pack, 0, "coins_20"},
    {"coins.png", 50, RowKind::Pack, 0, "coins_50"},
    {"coins.png", 150, RowKind::Pack, 0, "coins_150"},
    {"coins.png", 500, RowKind::Pack, 0, "coins_500"},
    {"coins.png", 1200, RowKind::Pack, 0, "coins_1200"},
};

int g_pendingRow = -1;
int g_lastRow = -1;
unsigned g_successesAtStart = 0;

bool IsRow(int row) { return row >= 0 && row < kRowCount; }

}  // namespace

// A row off the table falls back to row 0, so the returned reference always names a real entry.
const ShopRow& Row(int row) { return kRows[IsRow(row) ? row : 0]; }

const ShopRow* RowOfTag(int tag) { return IsRow(tag - 1) ? &kRows[tag - 1] : nullptr; }

// The count is clamped to 0..5 before the three fixed rows are added: -1 gives 3 rows, 2 gives 5,
// and 9 gives 8.
int VisibleRows(int productCount) {
    if (productCount < 0) productCount = 0;
    if (productCount > kRowCount - kFixedRows) productCount = kRowCount - kFixedRows;
    return kFixedRows + productCount;
}

bool CanAfford(int row, int coins) {
    return IsRow(row) && kRows[row].kind == RowKind::Tool && coins >= kRows[row].price;
}

ToolBuy BuyTool(int row, GameData& data) {
    if (!IsRow(row) || kRows[row].kind != RowKind::Tool) return ToolBuy::NotATool;
    // This check keeps the subtraction below from going under zero: 15 coins buy row 0 and leave
    // 0, while 14 return TooPoor with nothing changed.
    if (!CanAfford(row, data.coins)) return ToolBuy::TooPoor;
    data.coins -= kRows[row].price;
    // Tool rows other than kHammerRow count into item_02, so a further tool row in the table needs
    // its own case here.
    int& stock = row == kHammerRow ? data.item_01 : data.item_02;
    stock = rules::saturatingAdd(stock, kRows[row].amount);
    data.Save();
    balances::Changed();
    return ToolBuy::Bought;
}

void CreditFreeCoin(GameData& data) {
    data.coins = rules::saturatingAdd(data.coins, kRows[kFreeCoinRow].amount);
    data.Save();
    balances::Changed();
}

const char* StorePurchase::Start(int row, unsigned successesSoFar) {
    // A row that is no pack returns before the shared state is written, so a purchase already
    // pending stays as it was.
    if (!IsRow(row) || kRows[row].kind != RowKind::Pack) return nullptr;
    g_pendingRow = row;
    g_successesAtStart = successesSoFar;
    return kRows[row].productId;
}

StorePurchase::Result StorePurchase::Poll(int paymentState, unsigned successes, GameData& data) {
    if (g_pendingRow < 0) return Result::Idle;
    // With 4 successes noted at the start, a count of 5 credits the pack even if paymentState
    // still reads pending.
    const bool succeeded = successes != g_successesAtStart;
    if (!succeeded && paymentState == bridge::kPaymentPending) return Result::Waiting;
    const int row = g_pendingRow;
    // The purchase ends before anything else happens, so nothing can credit it again.
    g_pendingRow = -1;
    g_lastRow = row;
    if (succeeded) {
        data.coins = rules::saturatingAdd(data.coins, kRows[row].amount);
        data.Save();
        balances::Changed();
        return Result::Succeeded;
    }
    return paymentState == bridge::kPaymentFailed ? Result::Failed : Result::Reset;
}

bool StorePurchase::Pending() { return g_pendingRow >= 0; }
int StorePurchase::PendingRow() { return g_pendingRow; }
int StorePurchase::LastRow() { return g_lastRow; }

void StorePurchase::Reset() {
    g_pendingRow = -1;
    g_lastRow = -1;
    g_successesAtStart = 0;
}

}  // namespace shop
