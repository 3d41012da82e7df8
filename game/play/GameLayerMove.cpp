// A move as the play screen draws it: the selection and its highlight, the removal with
// its labels, and the collapse animation. The board state changes at once in the touch
// handler (GameLayerTaps.cpp); the animations only catch up with it.
#include <string>

#include "bridge/Utf8.h"
#include "engine/Action.h"
#include "engine/LabelBMFont.h"
#include "play/GameLayer.h"
#include "play/Star.h"
#include "rules/Scoring.h"
#include "util/LocalizedString.h"
#include "util/SafeFormat.h"
#include "util/SoundHelpers.h"

namespace {

constexpr float kCollapseSeconds = 0.6f;
constexpr float kHopSeconds = 0.1f;
constexpr float kHopHeight = 10.0f;
// Composed label texts are kept to this many bytes.
constexpr std::size_t kLabelTextLimit = 127;

Star* asStar(rules::TileState* tile) { return static_cast<Star*>(tile); }

void resetIcon(Star* star) {
    engine::Node* icon = star->icon();
    if (!icon) return;
    icon->stopAllActions();
    icon->setRotation(0);
    icon->setScale(Star::kIconScale);
}

}  // namespace

// ---- selection ----

void GameLayer::calCascadeStar(int row, int column) { board_.calCascadeStar(row, column); }

void GameLayer::changeStarPicture() {
    for (rules::TileState* tile : board_.selection()) {
        engine::Node* icon = asStar(tile)->icon();
        if (!icon) continue;
        icon->setScale(1.0f);
        icon->stopAllActions();
        icon->setRotation(10);
        icon->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::RotateBy::create(0.4f, -20), engine::RotateBy::create(0.4f, 20))));
    }
}

void GameLayer::restoreStarPicture() {
    for (rules::TileState* tile : board_.selection()) resetIcon(asStar(tile));
}

void GameLayer::upAndDownAction() {
    for (const rules::Cell& cell : board_.upAndDownCells()) {
        Star* star = asStar(board_.tileAt(cell.row, cell.column));
        if (!star) continue;
        // A tile still hopping or settling after a collapse is moving already; a second
        // motion on top would leave it off its cell.
        if (star->getActionByTag(kActionHop)) continue;
        if (star->getActionByTag(kActionCollapse)) {
            // A collapse that did not move this tile keeps it exactly on its cell; it can
            // give way to the hop, or no tile would hop for 0.6 s after every removal.
            if (star->getPosition() != cellCentre(star->row, star->column)) continue;
            star->stopActionByTag(kActionCollapse);
        }
        engine::Action* hop = engine::Sequence::create(engine::MoveBy::create(kHopSeconds, engine::Vec2(0, kHopHeight)),
                                                       engine::MoveBy::create(kHopSeconds, engine::Vec2(0, -kHopHeight)));
        hop->setTag(kActionHop);
        star->runAction(hop);
    }
}

engine::LabelBMFont* GameLayer::groupLabel() const {
    engine::Node* item = hudItem();
    return item ? static_cast<engine::LabelBMFont*>(item->getChildByTag(kTagGroupLabel)) : nullptr;
}

void GameLayer::pinJieCountAndScoreString() {
    engine::Node* item = hudItem();
    if (!item) return;
    engine::LabelBMFont* label = groupLabel();
    const rules::GroupLabel shown = rules::groupLabelFor(static_cast<int>(board_.selection().size()));
    if (!shown.visible) {
        if (label) label->setVisible(false);
        return;
    }
    const std::string message =
        bridge::TruncateUtf8(FormatInt2(LocalizedText("linkMsg"), shown.count, shown.points), kLabelTextLimit);
    if (!label) {
        label = engine::LabelBMFont::create(message, LocalizedLabelFont());
        label->setColor(engine::Color3B(255, 255, 0));
        label->setPosition(visibleSize_.width / 2, origin_.y + 640 + 30);
        label->setScale(0.8f);
        item->addChild(label, 0, kTagGroupLabel);
    } else {
        label->setString(message);
    }
    label->setVisible(true);
    label->stopAllActions();
    label->runAction(engine::Sequence::create(engine::ScaleTo::create(0.05f, 0.9f), engine::ScaleTo::create(0.05f, 0.8f)));
}

// ---- removal ----

void GameLayer::giveGuLI(int groupSize) {
    const char* key = rules::praiseKeyFor(groupSize);
    if (!key) return;
    const float w = visibleSize_.width;
    const float h = visibleSize_.height;
    engine::LabelBMFont* praise = engine::LabelBMFont::create(LocalizedText(key), LocalizedLabelFont());
    const int x = static_cast<int>(w / 2);
    const int y = static_cast<int>(origin_.y + 640 + (h - origin_.y - 640 - 120) / 2);
    praise->setPosition(static_cast<float>(x), static_cast<float>(y));
    addChild(praise, kZPraise);
    praise->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 2.4f), engine::ScaleTo::create(0.2f, 1.8f),
                                               engine::DelayTime::create(0.5f), engine::RemoveSelf::create()));
}

void GameLayer::removeCascadeStar() {
    // The rules remove, score and collapse at once; the screen then animates what they report.
    board_.removeCascadeStar(toolMode_ == rules::kHammerMode, removal_);
    if (removal_.points == 0) {
        // A lone tile is only deselected; the collapse then moved nothing.
        for (rules::TileState* tile : removal_.deselected) resetIcon(asStar(tile));
        PlayEffect("sound/select.mp3");
    } else {
        addPendingScore(removal_.points);
        showPointsLabel();
        for (rules::TileState* tile : removal_.removed) animateRemoval(asStar(tile));
        removal_.removed.clear();  // those tiles free themselves when their fade ends
        PlayEffect("sound/pop03.mp3");
    }
    animateMoves(removal_.moves);
}

void GameLayer::showPointsLabel() {
    engine::LabelBMFont* label = engine::LabelBMFont::create(std::to_string(run_.pending()), LocalizedLabelFont());
    label->setScale(0.8f);
    label->setPosition(origin_.x + lastRemoval_.column * 64.0f, origin_.y + lastRemoval_.row * 64.0f);
    addChild(label, kZPoints);
    const engine::Vec2 scoreDisplay(visibleSize_.width / 2 - 120, visibleSize_.height - 50);
    label->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, scoreDisplay), engine::FadeOut::create(0.5f),
                                              engine::RemoveSelf::create()));
}

void GameLayer::animateRemoval(Star* star) {
    if (engine::Node* icon = star->icon()) icon->runAction(engine::FadeOut::create(0.3f));
    reorderChild(star, star->getZOrder() + 1);
    star->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(0.3f), engine::ScaleTo::create(0.3f, 2.0f)),
        engine::RemoveSelf::create()));
}

// ---- collapse ----

void GameLayer::moveDownAndLeft() {
    board_.moveDownAndLeft(moves_);
    animateMoves(moves_);
}

void GameLayer::animateMoves(const std::vector<rules::TileMove>& moves) {
    for (const rules::TileMove& move : moves) animateToCell(asStar(move.tile));
}

void GameLayer::animateToCell(Star* star) {
    // One elastic motion for the fall and the shift together. It starts where the tile is
    // drawn now, so a tile still hopping or settling from the last collapse ends exactly
    // on its cell; for a tile at rest this is the offset between its drawn and new cells.
    star->stopActionByTag(kActionHop);
    star->stopActionByTag(kActionCollapse);
    const engine::Vec2 offset = cellCentre(star->row, star->column) - star->getPosition();
    engine::Action* motion = engine::EaseElasticOut::create(engine::MoveBy::create(kCollapseSeconds, offset), 0.3f);
    motion->setTag(kActionCollapse);
    star->runAction(motion);
}

void GameLayer::callFuncMoveOver(engine::Node* node, void*) {
    if (Star* star = dynamic_cast<Star*>(node)) board_.callFuncMoveOver(star);
}

void GameLayer::callFuncMoveOverOfLeft(engine::Node* node, void*) {
    if (Star* star = dynamic_cast<Star*>(node)) board_.callFuncMoveOverOfLeft(star);
}
