// The alerts without a message panel: picture message, countdown, waiting indicator.
#include <cstdint>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Sprite.h"
#include "widgets/CCAlert.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

using namespace engine;

namespace {

// The pop and the hold run one after the other, 1.3 s in all, while the fade runs beside them. At
// 0.5 s it outlasts the pop by 0.2 s, so a picture has full opacity for the last 0.8 s.
constexpr float kPopSeconds = 0.3f;
constexpr float kHoldSeconds = 1.0f;
constexpr float kFadeInSeconds = 0.5f;

Size winSize() { return Director::getInstance()->getWinSize(); }

// A missing picture still has to run the timeline that closes its alert, or the
// alert would swallow every touch for good; an empty node stands in for it.
Node* pictureOrStandIn(const char* name) {
    if (Sprite* sprite = CreateSpriteA(name)) return sprite;
    Node* standIn = Node::create();
    standIn->setAnchorPoint(Vec2(0.5f, 0.5f));
    return standIn;
}

}  // namespace

// Common start of the three alerts: a layer with its delegate and tag and no content yet. The
// result is autoreleased, so the caller must add it to a parent to keep it. The delegate is not
// retained here and has to stay alive until its call-back.
CCAlert* CCAlert::createBare(int tag, CCAlertDelegate* delegate, bool keepTagAsUserData) {
    auto* alert = new CCAlert;
    if (!alert->Layer::init()) {
        // The object is not in the autorelease pool yet, so its one reference is dropped by hand.
        alert->release();
        return nullptr;
    }
    alert->m_delegate = delegate;
    alert->setTag(tag);
    alert->autorelease();
    if (keepTagAsUserData) alert->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(tag)));
    return alert;
}

// The picture drops from four times its size to full size, is held, and then ends the alert
// through CallbackMsg, about 1.3 s after the start.
CCAlert* CCAlert::CreateMsg(const char* picture, int tag, CCAlertDelegate* delegate) {
    CCAlert* alert = createBare(tag, delegate, true);
    if (!alert) return nullptr;
    const Size win = winSize();
    Node* shown = pictureOrStandIn(picture);
    shown->setPosition(win.width / 2, win.height / 2 + 30);
    shown->setScale(4);
    shown->setOpacity(0);
    alert->addChild(shown);
    shown->runAction(Sequence::create(ScaleTo::create(kPopSeconds, 1), DelayTime::create(kHoldSeconds),
                                      CallFuncN::create(alert, &CCAlert::CallbackMsg)));
    shown->runAction(FadeIn::create(kFadeInSeconds));
    return alert;
}

void CCAlert::CallbackMsg(Node* /*picture*/) {
    // The call-back's target is the alert, the picture's parent.
    if (m_delegate) m_delegate->onAlertOk(this);
    // Comes after the delegate's call, which is handed this alert.
    removeSelf();
}

// Shows two words of about 1.3 s each, so the delegate hears onAlertOk after about 2.6 s.
CCAlert* CCAlert::CreateCountdown(int /*first*/, int tag, CCAlertDelegate* delegate) {
    CCAlert* alert = createBare(tag, delegate, true);
    if (!alert) return nullptr;
    PlayEffect("pop02.mp3");
    // The word's tag counts the words still to come.
    alert->addCountdownWord("word_ready.png", 1);
    return alert;
}

void CCAlert::addCountdownWord(const char* picture, int wordTag) {
    const Size win = winSize();
    Node* word = pictureOrStandIn(picture);
    word->setPosition(win.width / 2, win.height / 2);
    word->setScale(2);
    word->setOpacity(0);
    word->setTag(wordTag);
    addChild(word);
    word->runAction(Sequence::create(ScaleTo::create(kPopSeconds, 1), DelayTime::create(kHoldSeconds),
                                     CallFuncN::create(this, &CCAlert::CallbackCountdown)));
    word->runAction(FadeIn::create(kFadeInSeconds));
}

void CCAlert::CallbackCountdown(Node* word) {
    // The word tagged 1 gives 0, which brings up the second word with tag 0; that one gives -1 and
    // ends the countdown. A null word gives -1 too, so the branch below has a word to remove
    // whenever it is taken.
    const int next = (word ? word->getTag() : 0) - 1;
    if (next >= 0) {
        PlayEffect("pop02.mp3");
        word->removeFromParentAndCleanup(true);
        addCountdownWord("word_go.png", next);
        return;
    }
    PlayEffect("pop03.mp3");
    if (m_delegate) m_delegate->onAlertOk(this);
    removeSelf();
}

// Has no delegate and no timeline that closes it: the alert stays up until other code removes it.
CCAlert* CCAlert::CreateWaitting(int tag, const char* text) {
    CCAlert* alert = createBare(tag, nullptr, false);
    if (!alert) return nullptr;
    const Size win = winSize();

    LayerColor* dimmer = LayerColor::create(Color4B(0, 0, 0, 0), win.width, win.height);
    dimmer->setAnchorPoint(Vec2(0, 0));
    // Darkens from clear to 160 of 255, about 63 % black.
    dimmer->runAction(FadeTo::create(0.1f, 160));
    alert->addChild(dimmer, 0, kTagDimmer);

    if (Sprite* spinner = CreateSpriteA("refresh.png")) {
        spinner->setPosition(win.width / 2, win.height / 2);
        spinner->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Half size and mirrored, turning a step every tenth of a second.
        spinner->setScaleX(-0.5f);
        spinner->setScaleY(0.5f);
        // 20 degrees in 0.1 s make a full turn in 1.8 s.
        spinner->runAction(RepeatForever::create(RotateBy::create(0.1f, 20)));
        alert->addChild(spinner, 0, kTagSpinner);
    }

    if (text) {
        LabelBMFont* label = LabelBMFont::create(text, LocalizedLabelFont(), 600, TextAlignment::Left);
        label->setPosition(win.width / 2, win.height / 2 - 100);
        alert->addChild(label);
    }
    return alert;
}
