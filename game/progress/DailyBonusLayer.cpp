/*
 * Takes one daily gift offer from a timer to the layer's removal. init() sets the timer, whose
 * callback asks the flow for an offer and either shows the alert or quits. OK pays and then quits,
 * cancel quits without paying, and both end in QuitDailyBonus(), which removes the layer after a
 * short delay.
 */
#include "progress/DailyBonusLayer.h"

#include <string>

#include "engine/Action.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "widgets/CCAlert.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"
#include "util/int2str.h"

using namespace engine;

DailyBonusLayer* DailyBonusLayer::create() { return createAutoreleased<DailyBonusLayer>(); }

bool DailyBonusLayer::init() {
    if (!Layer::init()) return false;
    runAction(Sequence::create(DelayTime::create(kCheckDelaySeconds),
                               CallFuncN::create(this, &DailyBonusLayer::CheckDailyBonus)));
    return true;
}

void DailyBonusLayer::CheckDailyBonus(Node*) {
    if (!m_flow.Check(sqliteDB::Share(), Clock::current().localTime())) return QuitDailyBonus();
    LoadDailyBonusMenu();
}

void DailyBonusLayer::LoadDailyBonusMenu() {
    CCAlert* alert = CCAlert::create(LocalizedText("Daily_bonus"), kTagAlert, this, ALERT_OK, TextAlignment::Left);
    addChild(alert, 0, kTagAlert);
    if (!m_flow.offered()) return;

    Sprite* picture = CreateSpriteA(m_flow.picture().c_str());
    // The alert is already on screen here, so an offer whose picture cannot be made still shows
    // its text, and OK still pays it.
    if (!picture) return;
    MenuItemSprite* item = MenuItemSprite::create(picture, nullptr);
    if (!item) return;
    const float W = Director::getInstance()->getWinSize().width;
    item->setPosition(W * 0.25f, 280);
    if (Menu* menu = alert->GetMenu()) menu->addChild(item);

    LabelBMFont* count = LabelBMFont::create(int2str(m_flow.gift().count, "x%d"), LocalizedLabelFont());
    count->setAnchorPoint(Vec2(0, 0.5f));
    const Size size = item->getContentSize();
    // The label is a child of the picture item and is placed in its coordinates: a 100 by 80
    // picture puts it at 110, 40.
    count->setPosition(size.width + 10, size.height * 0.5f);
    item->addChild(count);
}

void DailyBonusLayer::GetDailyBonus() {
    if (GameData* data = GameData::share()) m_flow.Pay(*data);
}

void DailyBonusLayer::QuitDailyBonus() {
    // Closing an offer that Pay() has already closed changes nothing, so both alert answers can
    // come through here.
    m_flow.Close();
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

void DailyBonusLayer::removeSelf() { removeFromParentAndCleanup(true); }
