/*
 * Builds the parts of a list row once in init and refills them in Show each time the table needs
 * the row for another record. Show picks between two faces that share the right side of the row:
 * the reward button with caption, coin and amount, or the progress text. Because a cell still
 * holds the state of its previous record, each path through Show has to set visibility, tag, texts
 * and scales anew.
 */
#include "progress/AchievementCell.h"

#include <cstdio>

#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/SpriteFrameCache.h"
#include "progress/AchievementData.h"
#include "progress/AchievementFonts.h"
#include "progress/AchievementInfo.h"
#include "util/LocalizedString.h"
#include "util/SpriteHelpers.h"

namespace {

// A row's menu takes only touches inside the table's view: a button scrolled under the
// title bar is clipped from sight and must not be pressed through the bar.
class RowMenu : public engine::Menu {
public:
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override {
        // The position is tested first, so a touch outside the view never reaches the buttons.
        return inTableView(touch) && engine::Menu::ccTouchBegan(touch, event);
    }

private:
    bool inTableView(const engine::Touch* touch) const {
        // Climbs from the menu through its parents to the nearest table, so it works at whatever
        // depth the cell sits.
        for (const engine::Node* n = getParent(); n; n = n->getParent())
            if (auto* table = dynamic_cast<const engine::TableView*>(n)) {
                // Converted into the table's own space, where the visible window runs from 0 to
                // the view size however far the rows are scrolled.
                const engine::Vec2 local = table->convertToNodeSpace(touch->getLocation());
                const engine::Size view = table->getViewSize();
                return local.x >= 0 && local.y >= 0 && local.x < view.width && local.y < view.height;
            }
        return true;  // not in a table: nothing clips it
    }
};

// Squeezes a label horizontally so it is at most `limit` wide.
void fitWidth(engine::Node* label, float limit) {
    // Removes the squeeze left by the previous text; without this a short text after a long one
    // would stay narrow. With limit 220, a label 275 wide gets 0.8 and one 200 wide keeps 1.
    label->setScaleX(1.0f);
    const float width = label->getContentSize().width;
    if (width > limit) label->setScaleX(limit / width);
}

}  // namespace

AchievementCell* AchievementCell::create(float width) { return engine::createAutoreleased<AchievementCell>(width); }

bool AchievementCell::init(float width) {
    if (!engine::TableViewCell::init()) return false;
    width_ = width;
    const float w = width;
    // Room for the longest texts a row shows, so refilling needs no new buffer.
    scratch_.reserve(1024);

    icon_ = engine::Sprite::create();
    icon_->setPosition(w / 5 - 20, 60);
    addChild(icon_);

    name_ = engine::LabelBMFont::create("", AchievementOutlinedFont());
    name_->setPosition(w * 0.5f - 20, 60);
    addChild(name_);

    menu_ = engine::createAutoreleased<RowMenu>();
    menu_->setPosition(0, 0);
    addChild(menu_);
    engine::Node* face = Create9Box("empty_btn.png", 150, 100);
    // Created without target or handler; Show sets them when the row has a reward to claim.
    button_ = engine::MenuItemLabel::create(face ? face : engine::Node::create());
    button_->setPosition(w * 4 / 5 - 20, 60);
    button_->setSelectedColor(engine::Color3B(0, 255, 0));
    menu_->addChild(button_, 0);

    caption_ = engine::LabelBMFont::create(LocalizedText("achi_reward"), AchievementPlainFont());
    if (caption_->getBoundingBox().size.width > 120) caption_->setScaleX(120 / caption_->getBoundingBox().size.width);
    caption_->setPosition(w * 4 / 5 - 20, 80);
    addChild(caption_);

    coin_ = CreateSpriteA("coins.png");
    // An empty sprite replaces a missing picture, so coin_ is never null and showPending can use
    // it without a test.
    if (!coin_) coin_ = engine::Sprite::create();
    coin_->setScale(0.3f);
    coin_->setPosition(w * 4 / 5 - 40 - 20, 40);
    addChild(coin_);

    amount_ = engine::LabelBMFont::create("", AchievementOutlinedFont());
    amount_->setPosition(w * 4 / 5 + 20 - 20, 40);
    addChild(amount_);

    progress_ = engine::LabelBMFont::create("", AchievementOutlinedFont());
    // Same spot as the button, which works because showPending shows only one of the two.
    progress_->setPosition(w * 4 / 5 - 20, 60);
    addChild(progress_);
    return true;
}

void AchievementCell::setText(engine::LabelBMFont* label, const char* text) {
    scratch_.assign(text);
    label->setString(scratch_);
}

void AchievementCell::showIcon(const std::string& picture) {
    // The lookup runs only when the name changes. A failed search is remembered in iconFound_ as
    // well, so refilling with the same missing picture does not search again.
    if (picture != iconName_) {
        iconName_ = picture;
        iconFound_ = false;
        // A frame already in the cache is preferred; only when there is none is a sprite made from
        // the picture name and its frame borrowed.
        if (const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture)) {
            icon_->setDisplayFrame(*frame);
            iconFound_ = true;
        } else if (engine::Sprite* file = CreateSpriteA(picture.c_str())) {
            icon_->setDisplayFrame(file->displayFrame());
            iconFound_ = true;
        }
    }
    // A missing picture leaves the row without icon.
    icon_->setVisible(iconFound_);
    const float height = icon_->getContentSize().height;
    // Icons higher than 96 are shrunk to fit, 192 becoming 0.5; others go back to 1, which also
    // clears the scale of the previous picture.
    icon_->setScale(iconFound_ && height > 96 ? 96 / height : 1.0f);
}

void AchievementCell::showPending(bool pending) {
    menu_->setVisible(pending);
    caption_->setVisible(pending);
    coin_->setVisible(pending);
    amount_->setVisible(pending);
    progress_->setVisible(!pending);
}

void AchievementCell::Show(const AchievementData* record, engine::Ref* target, engine::SEL_MenuHandler handler) {
    if (!record) {
        // An id without a record: an empty row.
        icon_->setVisible(false);
        name_->setVisible(false);
        showPending(false);
        // Must follow showPending(false), which has just made the progress text visible.
        progress_->setVisible(false);
        // Clears the id of the record shown before, so the button no longer names an achievement.
        button_->setTag(-1);
        return;
    }
    showIcon(record->icon);
    // Undoes the hiding done when this cell last stood for a missing record.
    name_->setVisible(true);
    char text[1024];
    // Read once, so the visible parts and the texts filled in below agree.
    const bool pending = record->HasReward();
    showPending(pending);
    if (pending) {
        std::snprintf(text, sizeof text, "%s %d", record->name.c_str(), record->CurrentTarget());
        setText(name_, text);
        // The handler gets only the button as sender, so the tag is how it learns which
        // achievement to claim.
        button_->setTag(record->id);
        button_->setTarget(target, handler);
        std::snprintf(text, sizeof text, "%d", AchievementInfo::StageReward(record->stage));
        setText(amount_, text);
        fitWidth(amount_, 100);
    } else {
        setText(name_, record->name.c_str());
        button_->setTag(-1);
        // Tested before the numbers, since a completed record has no current target and would show
        // a 0 after the slash. An unfinished one with 7 counted of 10 reads "7/10".
        if (record->IsCompiled())
            std::snprintf(text, sizeof text, "%s", LocalizedText("achi_compiled"));
        else
            std::snprintf(text, sizeof text, "%d/%d", record->current, record->CurrentTarget());
        setText(progress_, text);
        fitWidth(progress_, 150);
    }
    // Done last because the width depends on the text, which either branch has set by now.
    fitWidth(name_, 220);
}
