/*
 * Draws the state of SandboxServices over the game and sends the player's answers back to it. The
 * services are the only source of truth: update moves them on, stateKey boils down what should be
 * visible to a string, and rebuild makes all nodes anew when that string differs from the one last
 * drawn. Buttons and the back key only call the services, and the next update shows the result.
 * When nothing runs and no notice is up, update unschedules itself until the services report a
 * change.
 */
#include "sandbox/SandboxOverlay.h"

#include <cmath>
#include <cstdio>

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "sandbox/SandboxServices.h"
#include "util/LocalizedString.h"

namespace hosts {

using engine::Color4B;
using engine::LabelBMFont;
using engine::LayerColor;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float kPanelWidth = 580;
constexpr float kButtonWidth = 170;
constexpr float kButtonHeight = 74;
constexpr double kNoticeSeconds = 4;
const Color4B kDim(0, 0, 0, 170);
const Color4B kBox(38, 42, 58, 240);
const Color4B kStripe(250, 196, 20, 255);  // the sandbox's own colour, on every frame it shows
const Color4B kButton(70, 78, 104, 255);
const Color4B kClear(0, 0, 0, 0);

// Claims every touch before the game's dialogs: nothing below a sandbox dialog hears one.
class BlockLayer : public LayerColor {
public:
    static BlockLayer* create() {
        auto* layer = new BlockLayer();
        if (!layer->initWithColor(kDim, 0, 0)) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        const Size win = engine::Director::getInstance()->getWinSize();
        layer->setContentSize(win);
        layer->setTouchPriority(SandboxOverlay::kBlockPriority);
        layer->setTouchEnabled(true);
        return layer;
    }
    // Returning true claims the touch, whatever its position.
    bool ccTouchBegan(engine::Touch*, engine::Event*) override { return true; }
};

// A menu asked before the block layer (and every menu of the game).
class SandboxMenu : public engine::Menu {
public:
    static SandboxMenu* create() {
        auto* menu = new SandboxMenu();
        if (!menu->init()) {
            delete menu;
            return nullptr;
        }
        menu->autorelease();
        return menu;
    }
    void registerWithTouchDispatcher() override {
        // BlockLayer takes each touch it is offered, so the buttons work only as long as this
        // priority is asked before kBlockPriority.
        engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, SandboxOverlay::kMenuPriority, true);
    }
};

const char* plainFont() {
    const LocalizedString* strings = LocalizedString::Share();
    // Falls back to the first font name while there is no string table.
    return strings ? strings->GetFont(true) : fontsName[0];
}

LabelBMFont* label(const std::string& text, float scale, float width = 0) {
    LabelBMFont* l = LabelBMFont::create(text, LocalizedLabelFont(), width, engine::TextAlignment::Center);
    l->setScale(scale);
    return l;
}

// A frame drawn as four bars of the sandbox colour with its label on the top edge.
Node* outlineFrame(int tag, float x, float y, float w, float h, const std::string& text) {
    Node* frame = Node::create();
    frame->setTag(tag);
    const float t = 5;
    // Each row is x, y, width, height: bottom, top, left, right. The top and right bars are moved
    // in by the thickness, so the frame stays within w by h.
    const float bars[4][4] = {{x, y, w, t}, {x, y + h - t, w, t}, {x, y, t, h}, {x + w - t, y, t, h}};
    for (const auto& b : bars) {
        LayerColor* bar = LayerColor::create(kStripe, b[2], b[3]);
        bar->setPosition(b[0], b[1]);
        frame->addChild(bar);
    }
    LayerColor* tab = LayerColor::create(kStripe, std::min(w, 330.0f), 44);
    tab->setPosition(x, y + h - 44);
    frame->addChild(tab);
    LabelBMFont* caption = LabelBMFont::create(text, plainFont(), 0, engine::TextAlignment::Left);
    caption->setAnchorPoint(Vec2(0, 0.5f));
    caption->setScale(0.7f);
    caption->setColor(engine::Color3B(20, 20, 20));
    caption->setPosition(x + 12, y + h - 22);
    frame->addChild(caption);
    return frame;
}

// The localized text is itself the printf format, so each language's string for such a key has to
// fit a single int. Results over 255 characters are cut.
std::string formatInt(const char* key, int value) {
    char text[256];
    std::snprintf(text, sizeof text, LocalizedText(key), value);
    return text;
}

// Null for an id that is not in the product list; rebuild then shows the id itself.
const SandboxProduct* productOf(const std::string& id) {
    for (const SandboxProduct& p : sandboxProducts())
        if (id == p.id) return &p;
    return nullptr;
}

}  // namespace

SandboxOverlay* SandboxOverlay::create(SandboxServices* services) {
    auto* overlay = new SandboxOverlay(services);
    if (!overlay->init()) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    // Awake only while something changed or plays: a still screen stays asleep.
    services->setOnChange([overlay] { overlay->scheduleUpdate(); });
    overlay->scheduleUpdate();
    return overlay;
}

// Two states with equal keys are drawn alike, so whatever rebuild draws has to show up here or a
// change to it stays unseen. The seconds of the video are left out on purpose: they would force a
// rebuild each second, and update sets that label by itself.
std::string SandboxOverlay::stateKey() const {
    const SandboxServices& s = *services_;
    std::string key;
    if (s.bannerShown()) key += "B";
    if (s.mediumAdShown()) key += "M";
    if (!s.notice().empty()) key += "N" + s.notice();
    // One dialog at a time, the one the player must answer first.
    if (s.videoPlaying()) key += "V";
    else if (s.purchaseAsked()) key += "P" + s.purchaseProduct();
    else if (s.interstitialShown()) key += "I";
    else if (s.leaderboardShown()) {
        key += "L";
        // The scores are part of the key, so a new score redraws an open leaderboard.
        for (int score : s.bestScores()) key += "," + std::to_string(score);
    }
    return key;
}

bool SandboxOverlay::dialogShown() const {
    const SandboxServices& s = *services_;
    return s.videoPlaying() || s.purchaseAsked() || s.interstitialShown() || s.leaderboardShown();
}

void SandboxOverlay::update(float dt) {
    // Comes first so that whatever the step changes is drawn in this same update.
    services_->advance(dt);
    if (!services_->notice().empty()) {
        noticeLeft_ -= dt;
        // A notice that has not been drawn yet still meets the old, run-down noticeLeft_. The test
        // on shown_ keeps it from being dismissed unseen; the rebuild below then gives it its full
        // time.
        if (noticeLeft_ <= 0 && shown_.find('N') != std::string::npos) services_->dismissNotice();
    }
    if (stateKey() != shown_) rebuild();
    // Placed after the rebuild, so the last change is on screen before the overlay goes to sleep.
    // The callback set in create wakes it again.
    if (!services_->running() && services_->notice().empty()) unscheduleUpdate();
    if (services_->videoPlaying()) {
        // Rounded up, so 4.2 seconds left reads 5 and the clock does not show 0 while time
        // remains. Comparing with videoSeconds_ limits the label to one change a second.
        const int left = int(std::ceil(services_->videoLeft()));
        if (left != videoSeconds_) {
            videoSeconds_ = left;
            if (auto* clock = dynamic_cast<LabelBMFont*>(getChildByTag(kTagVideo) ? getChildByTag(kTagVideo)->getChildByTag(kTagVideoClock) : nullptr))
                clock->setString(formatInt("sandbox_video_left", left));
        }
    }
}

// Returns the blocking layer, not the box, so what callers add is placed in window coordinates. In
// a 640 x 1136 window a panel 520 high has its corner at (30, 308).
Node* SandboxOverlay::panel(int tag, const std::string& title, float height) {
    const Size win = engine::Director::getInstance()->getWinSize();
    BlockLayer* block = BlockLayer::create();
    block->setTag(tag);
    addChild(block);
    const float x = (win.width - kPanelWidth) / 2, y = (win.height - height) / 2;
    LayerColor* box = LayerColor::create(kBox, kPanelWidth, height);
    box->setPosition(x, y);
    // The box must stay the first child: addButtons takes the y of getChildren()[0] as the bottom
    // of the panel.
    block->addChild(box);
    block->addChild(outlineFrame(0, x, y, kPanelWidth, height, LocalizedText("sandbox_label")));
    // The wrap width is divided by the scale because the label is shrunk afterwards: 520 / 0.9 is
    // about 578, which is drawn 520 wide.
    LabelBMFont* heading = label(title, 0.9f, (kPanelWidth - 60) / 0.9f);
    heading->setPosition(win.width / 2, y + height - 110);
    block->addChild(heading);
    return block;
}

void SandboxOverlay::addButtons(Node* parent, const int* tags, const char* const* keys, int count) {
    const Size win = engine::Director::getInstance()->getWinSize();
    SandboxMenu* menu = SandboxMenu::create();
    menu->setPosition(0, 0);
    // Three buttons take 3 * 170 + 2 * 14 = 538, so in a window 640 wide they start at 51, 235 and
    // 419 and the row is centred.
    const float gap = 14, rowWidth = count * kButtonWidth + (count - 1) * gap;
    // the bottom row of the panel: its box is the block's second child
    const float y = parent->getChildren()[0]->getPosition().y + 30;
    for (int i = 0; i < count; ++i) {
        engine::MenuItem* item = engine::MenuItem::create();
        item->setCallback([this](engine::Ref* sender) { onButton(sender); });
        item->setContentSize(Size(kButtonWidth, kButtonHeight));
        item->setAnchorPoint(Vec2(0, 0));
        item->setPosition((win.width - rowWidth) / 2 + i * (kButtonWidth + gap), y);
        item->setTag(tags[i]);
        item->addChild(LayerColor::create(kButton, kButtonWidth, kButtonHeight));
        LabelBMFont* text = label(LocalizedText(keys[i]), 0.8f);
        text->setPosition(kButtonWidth / 2, kButtonHeight / 2);
        item->addChild(text);
        menu->addChild(item);
    }
    parent->addChild(menu);
}

void SandboxOverlay::rebuild() {
    // Read before shown_ is overwritten. A notice already on screen keeps the time it has left, so
    // a banner that appears meanwhile does not prolong it.
    const bool noticeWasShown = shown_.find('N') != std::string::npos;
    removeAllChildren();
    shown_ = stateKey();
    // No real count is -1, so the next update with a video playing sets the new clock label.
    videoSeconds_ = -1;
    const SandboxServices& s = *services_;
    const Size win = engine::Director::getInstance()->getWinSize();
    if (s.bannerShown()) addChild(outlineFrame(kTagBanner, 0, 0, win.width, 100, LocalizedText("sandbox_banner")));
    if (s.mediumAdShown())
        addChild(outlineFrame(kTagMediumAd, (win.width - 600) / 2, win.height / 2 - 250, 600, 500,
                              LocalizedText("sandbox_medium_ad")));
    if (!s.notice().empty()) {
        if (!noticeWasShown) noticeLeft_ = kNoticeSeconds;
        const float w = win.width - 40, h = 150;
        Node* notice = outlineFrame(kTagNotice, 20, win.height - h - 20, w, h, LocalizedText("sandbox_label"));
        LayerColor* back = LayerColor::create(kBox, w, h);
        back->setPosition(20, win.height - h - 20);
        // Added last but at z order -1, so it lies behind the bars and the caption.
        notice->addChild(back, -1);
        LabelBMFont* text = LabelBMFont::create(std::string(LocalizedText("sandbox_notice")) + "\n" + s.notice(),
                                                plainFont(), (w - 40) / 0.6f, engine::TextAlignment::Left);
        text->setScale(0.6f);
        text->setAnchorPoint(Vec2(0, 0.5f));
        // The middle of the space under the 44 high tab: with h = 150 that is 20 + 44 + 53 = 117
        // below the top of the window.
        text->setPosition(40, win.height - 20 - 44 - (h - 44) / 2);  // below the frame's label
        notice->addChild(text);
        addChild(notice);
    }
    // The order of these branches has to match stateKey and back. Otherwise the key would describe
    // one dialog while another is drawn or closed.
    if (s.videoPlaying()) {
        Node* p = panel(kTagVideo, LocalizedText("sandbox_video"), 520);
        LabelBMFont* clock = label(formatInt("sandbox_video_left", int(std::ceil(s.videoLeft()))), 1.2f);
        clock->setTag(kTagVideoClock);
        clock->setPosition(win.width / 2, win.height / 2 - 10);
        p->addChild(clock);
        const int tags[] = {kTagSkip, kTagCancelVideo};
        const char* const keys[] = {"sandbox_skip", "sandbox_close"};
        addButtons(p, tags, keys, 2);
    } else if (s.purchaseAsked()) {
        Node* p = panel(kTagPurchase, LocalizedText("sandbox_store"), 520);
        const SandboxProduct* product = productOf(s.purchaseProduct());
        const std::string what = product ? formatInt("sandbox_pack", product->coins) + "\n" + product->price
                                         : s.purchaseProduct();
        LabelBMFont* line = label(what, 1.0f);
        line->setPosition(win.width / 2, win.height / 2 - 10);
        p->addChild(line);
        const int tags[] = {kTagApprove, kTagDecline, kTagFail};
        const char* const keys[] = {"sandbox_approve", "sandbox_decline", "sandbox_fail"};
        addButtons(p, tags, keys, 3);
    } else if (s.interstitialShown()) {
        Node* p = panel(kTagInterstitial, LocalizedText("sandbox_interstitial"), 420);
        const int tags[] = {kTagClose};
        const char* const keys[] = {"sandbox_close"};
        addButtons(p, tags, keys, 1);
    } else if (s.leaderboardShown()) {
        const auto& scores = s.bestScores();
        // An empty list still gets one row, for the line that says so: no scores give a height of
        // 346, five give 530.
        const float rowHeight = 46, height = 300 + rowHeight * float(std::max<size_t>(scores.size(), 1));
        Node* p = panel(kTagLeaderboard, LocalizedText("sandbox_leaderboard"), height);
        // 170 below the upper edge of the panel, which leaves room for the tab and the heading;
        // the rows go down from here.
        const float top = (win.height + height) / 2 - 170;
        if (scores.empty()) {
            LabelBMFont* none = label(LocalizedText("sandbox_no_scores"), 0.8f);
            none->setPosition(win.width / 2, top);
            p->addChild(none);
        }
        for (size_t i = 0; i < scores.size(); ++i) {
            char row[64];
            std::snprintf(row, sizeof row, "%zu.   %d", i + 1, scores[i]);
            LabelBMFont* l = label(row, 0.8f);
            l->setTag(kTagScoreRow + int(i));
            l->setPosition(win.width / 2, top - rowHeight * float(i));
            p->addChild(l);
        }
        const int tags[] = {kTagClose};
        const char* const keys[] = {"sandbox_close"};
        addButtons(p, tags, keys, 1);
    }
}

// Only the services change here. The nodes are replaced in a later update, so the button that was
// pressed is not removed in the middle of its own callback.
void SandboxOverlay::onButton(engine::Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    SandboxServices& s = *services_;
    switch (item->getTag()) {
    case kTagSkip: s.skipVideo(); break;
    case kTagCancelVideo: s.cancelVideo(); break;
    case kTagApprove: s.approvePurchase(); break;
    case kTagDecline: s.declinePurchase(LocalizedText("sandbox_declined_error")); break;
    case kTagFail: s.failPurchase(LocalizedText("sandbox_failed_error")); break;
    case kTagClose:
        // The interstitial and the leaderboard share this tag. The interstitial is asked first, as
        // in rebuild, so the one closed is the one on screen.
        if (s.interstitialShown()) s.closeInterstitial();
        else s.closeLeaderboard();
        break;
    default: break;
    }
}

// Closes the one dialog that is drawn, giving the answer that refuses: a video is cancelled, a
// purchase declined. Banner, medium ad and notice do not count, so with only those up the key is
// left to the game.
bool SandboxOverlay::back() {
    SandboxServices& s = *services_;
    if (s.videoPlaying()) s.cancelVideo();
    else if (s.purchaseAsked()) s.declinePurchase(LocalizedText("sandbox_declined_error"));
    else if (s.interstitialShown()) s.closeInterstitial();
    else if (s.leaderboardShown()) s.closeLeaderboard();
    else return false;
    return true;
}

}  // namespace hosts
