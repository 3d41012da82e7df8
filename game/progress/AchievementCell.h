#pragma once
// One row of the achievement list, 120 high: icon and name, then either a reward
// button (caption, coin, amount) or the progress text. A cell keeps its parts when the
// table hands it back for another row and only refills them, so scrolling through
// the list creates no nodes once its cells exist.
#include <string>

#include "engine/TableView.h"
#include "engine/Types.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemLabel;
class Sprite;
}  // namespace engine

struct AchievementData;

class AchievementCell : public engine::TableViewCell {
public:
    static constexpr float kHeight = 120;

    // width: the window width the row layout is computed from.
    static AchievementCell* create(float width);
    using engine::TableViewCell::init;
    bool init(float width);

    // Shows the record (nothing for null) as it is now; the reward button calls
    // handler on target with the button (tag = achievement id) as sender.
    void Show(const AchievementData* record, engine::Ref* target, engine::SEL_MenuHandler handler);

    engine::Menu* rewardMenu() const { return menu_; }
    engine::MenuItemLabel* rewardButton() const { return button_; }
    engine::LabelBMFont* nameLabel() const { return name_; }
    engine::LabelBMFont* progressLabel() const { return progress_; }
    engine::LabelBMFont* captionLabel() const { return caption_; }
    engine::LabelBMFont* amountLabel() const { return amount_; }
    engine::Sprite* iconSprite() const { return icon_; }

private:
    void showIcon(const std::string& picture);
    // Sets a label's text from the scratch buffer, without a temporary string.
    void setText(engine::LabelBMFont* label, const char* text);
    void showPending(bool pending);

    float width_ = 0;
    engine::Sprite* icon_ = nullptr;
    std::string iconName_;
    bool iconFound_ = false;
    engine::LabelBMFont* name_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::MenuItemLabel* button_ = nullptr;
    engine::LabelBMFont* caption_ = nullptr;
    engine::Sprite* coin_ = nullptr;
    engine::LabelBMFont* amount_ = nullptr;
    engine::LabelBMFont* progress_ = nullptr;
    std::string scratch_;
};
