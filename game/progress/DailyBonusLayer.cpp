#include "progress/DailyBonusLayer.h"

#include <climits>
#include <string>

#include "engine/Action.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "progress/Balances.h"
#include "engine/Sprite.h"
#include "widgets/CCAlert.h"
#include "progress/DailyBonusRule.h"
#include "progress/LastGiftDate.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"
#include "util/int2str.h"
#include "util/xnCSVReader.h"

using namespace engine;

namespace {

const char* const kTableFile = "DailyBonus.csv";
constexpr int kWeekdays = 7;

// The whole table file through the file lookup (search paths, archive), or null.
xnCSVReader* loadTable() {
    unsigned long size = 0;
    unsigned char* bytes = FileUtils::getInstance()->getFileData(kTableFile, "r", &size);
    if (!bytes) return nullptr;
    xnCSVReader* table = new xnCSVReader();
    const bool loaded =
        size <= static_cast<unsigned long>(INT_MAX) &&
        table->Create(reinterpret_cast<const char*>(bytes), static_cast<int>(size), std::string());
    delete[] bytes;
    if (loaded) return table;
    delete table;
    return nullptr;
}

// The alert's panel is half the window high and lies 300 below the middle, which on a
// window lower than 1200 reaches below the bottom edge; there the gift's panel is raised
// to sit on the edge. The panel is the alert's one disabled picture item.
void keepPanelOnScreen(CCAlert* alert) {
    Menu* menu = alert->GetMenu();
    if (!menu) return;
    for (Node* child : menu->getChildren()) {
        auto* panel = dynamic_cast<MenuItemSprite*>(child);
        if (!panel || panel->isEnabled()) continue;
        const float below = -panel->getBoundingBox().getMinY();
        if (below > 0) panel->setPositionY(panel->getPositionY() + below);
        return;
    }
}

daily::Gift giftOf(xnCSVReader* table, int row) {
    return daily::ReadGift(table->FindValue(row, "type"), table->FindValue(row, "count"));
}

}  // namespace

DailyBonusLayer* DailyBonusLayer::create() { return createAutoreleased<DailyBonusLayer>(); }

DailyBonusLayer::~DailyBonusLayer() { dropTable(); }

bool DailyBonusLayer::init() {
    if (!Layer::init()) return false;
    runAction(Sequence::create(DelayTime::create(kCheckDelaySeconds),
                               CallFuncN::create(this, &DailyBonusLayer::CheckDailyBonus)));
    return true;
}

void DailyBonusLayer::CheckDailyBonus(Node*) {
    const std::tm now = Clock::current().localTime();
    const daily::CalendarDate today = daily::DateOf(now);
    m_giftRow = -1;
    dropTable();

    sqliteDB* db = sqliteDB::Share();
    if (!daily::IsNewDay(daily::LoadLastGiftDate(db), today)) return QuitDailyBonus();

    m_table = loadTable();
    if (!m_table) return QuitDailyBonus();
    // A day whose row gives nothing sensible (a negative or absurd count, a missing
    // row) offers nothing and keeps the date, like an unreadable table.
    if (!giftOf(m_table, now.tm_wday).countValid) return QuitDailyBonus();

    m_giftRow = now.tm_wday;
    // Recorded before the player confirms: an offer left open is not repeated today.
    daily::SaveLastGiftDate(db, today);
    LoadDailyBonusMenu();
}

void DailyBonusLayer::LoadDailyBonusMenu() {
    CCAlert* alert = CCAlert::create(LocalizedText("Daily_bonus"), kTagAlert, this, ALERT_OK, TextAlignment::Left);
    addChild(alert, 0, kTagAlert);
    keepPanelOnScreen(alert);
    if (!m_table) return;

    const std::string icon = m_table->FindValue(m_giftRow, "Icon") + ".png";
    Sprite* picture = CreateSpriteA(icon.c_str());
    if (!picture) return;
    MenuItemSprite* item = MenuItemSprite::create(picture, nullptr);
    if (!item) return;
    const float W = Director::getInstance()->getWinSize().width;
    item->setPosition(W * 0.25f, 280);
    if (Menu* menu = alert->GetMenu()) menu->addChild(item);

    const daily::Gift gift = giftOf(m_table, m_giftRow);
    LabelBMFont* count = LabelBMFont::create(int2str(gift.count, "x%d"), LocalizedLabelFont());
    count->setAnchorPoint(Vec2(0, 0.5f));
    const Size size = item->getContentSize();
    count->setPosition(size.width + 10, size.height * 0.5f);
    item->addChild(count);
}

void DailyBonusLayer::GetDailyBonus() {
    if (!m_table || static_cast<unsigned>(m_giftRow) >= static_cast<unsigned>(kWeekdays)) return;
    GameData* data = GameData::share();
    if (!data) return;
    daily::AddGift(giftOf(m_table, m_giftRow), *data);
    // One batch: the whole record or nothing.
    data->Save();
    balances::Changed();
}

void DailyBonusLayer::QuitDailyBonus() {
    dropTable();
    runAction(Sequence::create(DelayTime::create(kQuitDelaySeconds), CallFunc::create(this, &DailyBonusLayer::removeSelf)));
}

void DailyBonusLayer::onAlertOk(CCAlert* alert) {
    PlayEffect("pop.mp3");
    if (alert->getTag() != kTagAlert) return;
    GetDailyBonus();
    QuitDailyBonus();
}

void DailyBonusLayer::onAlertCancel(CCAlert* alert) {
    PlayEffect("pop.mp3");
    if (alert->getTag() == kTagAlert) QuitDailyBonus();
}

void DailyBonusLayer::dropTable() {
    delete m_table;
    m_table = nullptr;
}

void DailyBonusLayer::removeSelf() { removeFromParentAndCleanup(true); }
