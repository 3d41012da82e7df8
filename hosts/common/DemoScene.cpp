/*
 * Builds two scenes that lead to each other through their buttons, exercising labels, sprites,
 * nine-slice panels, menus, actions and transitions. Each layer creates its whole content in init
 * and places it by the window's centre and the bottom of a centred 640 x 1136 box, so the layout
 * holds on other screen shapes. After that, menu call-backs and the back key drive everything. A
 * change of scene builds the other layer anew. The back key ends the program from the first scene
 * and returns to it from the second.
 */
#include "DemoScene.h"

#include <string>

#include "DemoArt.h"
#include "DemoTransitions.h"
#include "engine/Action.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

using namespace engine;

namespace demo {

// The tap call-back picks from these by the tap count modulo 4, so the size here and that 4 go
// together.
const Color3B kBackgroundColors[4] = {{28, 36, 64}, {64, 28, 52}, {24, 60, 48}, {70, 52, 20}};

namespace {
const Color3B kTileColors[5] = {{232, 72, 84}, {92, 200, 92}, {72, 140, 240}, {245, 200, 60}, {172, 92, 222}};

// The 640 x 1136 box centred in the design area, as the game lays itself out.
Vec2 boxOrigin() {
    // A 640 x 1385 design area gives y = 124.5; an 852 x 1136 one gives x = 106 and y = 0.
    Size win = Director::getInstance()->getWinSize();
    return {(win.width - 640) / 2, (win.height - 1136) / 2};
}

LabelBMFont* makeLabel(const std::string& text, float scale, const Color3B& color) {
    LabelBMFont* label = LabelBMFont::create(text, demoFontFile(), 0, TextAlignment::Center);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setScale(scale);
    label->setColor(color);
    return label;
}

MenuItemLabel* makeButton(const std::string& text, Ref* target, SEL_MenuHandler handler, int tag) {
    // A 9-slice face with the text on it, tinted as one by the item.
    Node* face = Node::create();
    Scale9Sprite* plate = Scale9Sprite::createWithSpriteFrame(SpriteFrame::fromTexture(panelTexture()));
    const Size size(220, 84);
    // The size is set on the face itself, so the button keeps its extent and its text even when
    // the plate cannot be made.
    face->setContentSize(size);
    if (plate) {
        plate->setPreferredSize(size);
        plate->setAnchorPoint(Vec2(0, 0));
        plate->setColor(Color3B(250, 250, 250));
        face->addChild(plate);
    }
    LabelBMFont* label = makeLabel(text, 1.0f, Color3B(40, 40, 60));
    label->setPosition(size.width / 2, size.height / 2);
    // Added after the plate, so the text is drawn over it.
    face->addChild(label);
    MenuItemLabel* item = MenuItemLabel::create(face, target, handler);
    item->setColor(Color3B(255, 255, 255));
    item->setSelectedColor(Color3B(255, 220, 120));
    item->setTag(tag);
    return item;
}
}  // namespace

// ---- the first scene ----

Scene* DemoLayer::scene() {
    Scene* scene = Scene::create();
    // If the layer fails to build, the caller still gets a scene, only an empty one.
    if (DemoLayer* layer = DemoLayer::create()) scene->addChild(layer, 0, kLayer);
    return scene;
}

DemoLayer* DemoLayer::create() { return createAutoreleased<DemoLayer>(); }

bool DemoLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 o = boxOrigin();

    const Color3B bg = kBackgroundColors[0];
    // Kept in a member because each tap recolours it; the depth of -10 puts it behind everything
    // else.
    background_ = LayerColor::create(Color4B(bg.r, bg.g, bg.b, 255), win.width, win.height);
    addChild(background_, -10, kBackground);

    LabelBMFont* title = makeLabel("HUE DROP", 2.5f, Color3B(255, 214, 90));
    title->setPosition(win.width / 2, o.y + 1010);
    addChild(title, 1, kTitle);
    LabelBMFont* subtitle = makeLabel("ENGINE DEMO", 1.0f, Color3B(190, 205, 255));
    subtitle->setPosition(win.width / 2, o.y + 930);
    addChild(subtitle, 1);

    addTiles(o.y);

    counter_ = makeLabel("TAPS: 0", 1.0f, Color3B(255, 255, 255));
    counter_->setPosition(win.width / 2, o.y + 300);
    addChild(counter_, 1, kCounter);

    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(SpriteFrame::fromTexture(panelTexture()));
    if (panel) {
        // Two buttons of 220 with a gap of 40 take 480, so the panel shows 40 on each side. It
        // shares the menu's centre and lies below it in depth.
        panel->setPreferredSize(Size(560, 150));
        panel->setColor(Color3B(0, 0, 0));
        panel->setOpacity(90);
        panel->setAnchorPoint(Vec2(0.5f, 0.5f));
        panel->setPosition(win.width / 2, o.y + 170);
        addChild(panel, 0, kPanel);
    }

    MenuItemLabel* tap = makeButton("TAP ME", this, static_cast<SEL_MenuHandler>(&DemoLayer::menuCallbackTap), kTapItem);
    MenuItemLabel* next = makeButton("NEXT", this, static_cast<SEL_MenuHandler>(&DemoLayer::menuCallbackNext), kNextItem);
    Menu* menu = Menu::create(tap, next);
    menu->alignItemsHorizontally(40);
    menu->setPosition(win.width / 2, o.y + 170);
    addChild(menu, 2, kMenu);

    setKeypadEnabled(true);
    return true;
}

void DemoLayer::addTiles(float boxBottom) {
    const Size win = Director::getInstance()->getWinSize();
    Node* tiles = Node::create();
    addChild(tiles, 0, kTiles);
    const int cols = 6, rows = 6;
    const float step = 86, size = 80;
    // Centres the columns: five steps of 86 span 430, so in a width of 640 the centres run from
    // 105 to 535. Tiles of 80 leave gaps of 6.
    const float x0 = win.width / 2 - step * (cols - 1) / 2;
    const float y0 = boxBottom + 420;
    // Holding the texture here keeps the weak cache filled through the loop, and all the tiles
    // share the one picture.
    auto texture = tileTexture();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Sprite* tile = Sprite::createWithTexture(texture);
            if (!tile) continue;
            // The picture is 64 pixels wide, so 80 units need a scale of 1.25.
            tile->setScale(size / 64.0f);
            // Spreads the five colours without random numbers, so the board looks the same on each
            // run. Row 1, column 1 gives (2 + 3 + 1) % 5 = 1, the second colour.
            tile->setColor(kTileColors[(r * 2 + c * 3 + (r * c) % 2) % 5]);
            const Vec2 home(x0 + c * step, y0 + r * step);
            // Drop in from above the screen, column by column, with an elastic landing.
            tile->setPosition(home.x, home.y + 700);
            // Hides the tile during its delay. The last one, row 5 and column 5, waits 0.4 s and
            // lands at 1.3 s.
            tile->setOpacity(0);
            tile->runAction(Sequence::create(DelayTime::create(0.05f * c + 0.03f * r),
                                             Spawn::create(EaseElasticOut::create(MoveTo::create(0.9f, home)),
                                                           FadeIn::create(0.3f))));
            // A group of three keeps pulsing, like a selection.
            if (r == 2 && c >= 2 && c <= 3) {
                // Runs beside the drop, since one changes scale and the other position. The wait
                // of 1.2 s lets the tile land first: at row 2, column 3 that happens at 0.21 + 0.9
                // = 1.11 s.
                tile->runAction(RepeatForever::create(Sequence::create(
                    DelayTime::create(1.2f), ScaleTo::create(0.25f, size / 64.0f * 0.88f),
                    ScaleTo::create(0.25f, size / 64.0f), DelayTime::create(0.3f))));
            }
            tiles->addChild(tile, r * cols + c);
        }
    }
}

void DemoLayer::menuCallbackTap(Ref*) {
    ++taps_;
    counter_->setString("TAPS: " + std::to_string(taps_));
    background_->setColor(kBackgroundColors[taps_ % 4]);
    // A quick second tap can arrive in mid-bounce. Stopping the old bounce and then resetting the
    // scale keeps two of them from working against each other and starts each from full size.
    counter_->stopAllActions();
    counter_->setScale(1.0f);
    counter_->runAction(Sequence::create(ScaleTo::create(0.08f, 1.3f), ScaleTo::create(0.12f, 1.0f)));
    AudioEngine::getInstance()->playEffect("sound/click.mp3");
}

void DemoLayer::menuCallbackNext(Ref*) { replaceWithFade(SecondLayer::scene()); }

void DemoLayer::keyBackClicked() { Director::getInstance()->end(); }

// ---- the second scene ----

Scene* SecondLayer::scene() {
    Scene* scene = Scene::create();
    if (SecondLayer* layer = SecondLayer::create()) scene->addChild(layer, 0, kLayer);
    return scene;
}

SecondLayer* SecondLayer::create() { return createAutoreleased<SecondLayer>(); }

bool SecondLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 o = boxOrigin();
    addChild(LayerColor::create(Color4B(236, 240, 250, 255), win.width, win.height), -10, kBackground);

    LabelBMFont* title = makeLabel("SECOND SCENE", 1.6f, Color3B(60, 70, 120));
    title->setPosition(win.width / 2, o.y + 900);
    addChild(title, 1, kTitle);

    Sprite* spinner = Sprite::createWithTexture(tileTexture());
    if (spinner) {
        spinner->setScale(3.0f);
        spinner->setColor(kTileColors[2]);
        spinner->setPosition(win.width / 2, o.y + 580);
        // One full turn every 2 s, repeated without end.
        spinner->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        addChild(spinner, 0, kSpinner);
    }

    MenuItemLabel* back = makeButton("BACK", this, static_cast<SEL_MenuHandler>(&SecondLayer::menuCallbackBack), kBackItem);
    Menu* menu = Menu::create(back);
    menu->setPosition(win.width / 2, o.y + 200);
    addChild(menu, 2, kMenu);
    setKeypadEnabled(true);
    return true;
}

void SecondLayer::menuCallbackBack(Ref*) { replaceWithCrossFade(DemoLayer::scene()); }
// The handler ignores its argument, so the back key can share the button's path with a null
// sender.
void SecondLayer::keyBackClicked() { menuCallbackBack(nullptr); }

}  // namespace demo
