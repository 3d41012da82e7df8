// Frames drawn from damage (only the changed rectangles, over the kept picture) against
// a whole redraw of the same moment, pixel for pixel: the game's screens on the headless
// host, and the engine's own kinds of change in a small scene.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "AppFactory.h"
#include "HeadlessHost.h"
#include "ScriptedApp.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLRenderer.h"
#include "engine/Image.h"
#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/RenderTarget.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "play/ContinueScore.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

using engine::Director;

namespace {

// Counts from one run of compareFrames. Equal pixels alone prove little, since a renderer that
// redrew everything each time would pass too; the tests therefore also ask for some of these
// counts to be above zero. partial and backdrop are counted independently of each other.
struct Tally {
    int drawn = 0;     // frames that drew anything
    int partial = 0;   // of those, drawn from damage only
    int backdrop = 0;  // of those, drawn over the renderer's cached backdrop
};

// Gives 0 when the current renderer is not a GLRenderer, which the callers count as a frame that
// did not use the backdrop.
int backdropRectsLastFrame() {
    auto* gl = dynamic_cast<engine::GLRenderer*>(engine::Renderer::current());
    return gl ? gl->backdropRectsLastFrame() : 0;
}

// The picture on the framebuffer against a whole redraw of the same moment.
void compareWithWhole(hosts::HeadlessHost& host, const std::string& what) {
    // This capture must come first, because the whole redraw replaces the picture on the
    // framebuffer. No time is stepped between the two captures, so both show the same moment.
    const engine::Image fromDamage = host.capture();
    Director::getInstance()->drawWholeFrame();
    glFlush();
    const engine::Image whole = host.capture();
    ASSERT_EQ(fromDamage.rgba.size(), whole.rgba.size());
    if (fromDamage.rgba == whole.rgba) return;
    // Needs no bound: the two arrays have the same size and are known to differ, so the loop stops
    // at a differing byte before the end.
    std::size_t at = 0;
    while (fromDamage.rgba[at] == whole.rgba[at]) ++at;
    // Four bytes make a pixel. Byte 2566 is in pixel 641, which in a picture 640 wide is x 1, y 1.
    const int pixel = int(at / 4);
    // The process id keeps test processes running side by side from overwriting each other's
    // pictures.
    const std::string stem = "damage_" + std::to_string(::getpid()) + "_";
    engine::writePNG(stem + "partial.png", fromDamage);
    engine::writePNG(stem + "whole.png", whole);
    // FAIL leaves only this function, so callers have to look at HasFatalFailure themselves before
    // going on.
    FAIL() << what << ": first differing pixel at x " << pixel % whole.width << ", y " << pixel / whole.width
           << " (top-down); pictures in " << stem << "*.png";
}

// Steps frames; after each drawn one, and at the end (a change that drew nothing must
// not leave an old picture behind), the picture is compared with a whole redraw.
void compareFrames(hosts::HeadlessHost& host, int frames, const std::string& what, Tally& tally) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        host.frames(1);
        // A step that drew nothing is not compared here; the comparison after the loop covers it,
        // provided no later frame draws.
        if (!director->drewLastFrame()) continue;
        ++tally.drawn;
        // Both counters are read before compareWithWhole, which draws another frame that the
        // last-frame figures could then describe.
        if (!director->lastFrameWhole()) ++tally.partial;
        if (backdropRectsLastFrame() > 0) ++tally.backdrop;
        // The number in the message counts stepped frames, including those that drew nothing, so
        // it tells how far to step to reach the failure again.
        compareWithWhole(host, what + ", frame " + std::to_string(i));
        if (::testing::Test::HasFatalFailure()) return;
    }
    compareWithWhole(host, what + ", at the end");
}

class DamageRedrawTest : public ::testing::Test {
protected:
    // The screens test also calls this by hand to restart the game within one process. The host
    // goes first, then the singletons and the global continue score, so that the next startGame
    // does not inherit them in memory.
    void TearDown() override {
        host.reset();
        GameData::Destroy();
        sqliteDB::Destroy();
        CONTINUESCORE = 0;
    }
    // The language and the seed are fixed because the tests tap at fixed points: another board
    // would put other tiles under them. Passing the same writableDir to two starts lets the second
    // find what the first one saved.
    void startGame(const std::string& writableDir = "") {
        hosts::HeadlessOptions options;
        options.language = "en_US";
        options.seed = 5;
        options.fixGameSeed = true;
        options.writableDir = writableDir;
        host = std::make_unique<hosts::HeadlessHost>(options);
        ASSERT_TRUE(host->start(createApplication())) << host->error();
    }
    // A false flag only drops the demand for such frames; it does not forbid them. The pixel
    // comparison is made either way.
    void check(int frames, const std::string& what, bool expectPartial = true, bool expectBackdrop = false) {
        Tally tally;
        compareFrames(*host, frames, what, tally);
        if (expectPartial) {
            EXPECT_GT(tally.partial, 0) << what << ": no frame was drawn from damage";
        }
        if (expectBackdrop) {
            EXPECT_GT(tally.backdrop, 0) << what << ": no frame was drawn over the cached backdrop";
        }
    }
    std::unique_ptr<hosts::HeadlessHost> host;
};

// One run through the game's screens; each moment is compared frame by frame.
TEST_F(DamageRedrawTest, GameScreensDrawnFromDamageEqualWholeFrames) {
    // Both starts of the game in this test share the folder, which is how the second one finds the
    // saved board. The process id keeps it apart from other runs.
    const std::string dir = ::testing::TempDir() + "damage-" + std::to_string(::getpid()) + "/";
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    startGame(dir);
    // before brings the game to the moment, and whatever frames it steps are not compared; only
    // the following frames are.
    struct Moment {
        const char* what;
        std::function<void(hosts::HeadlessHost&)> before;
        int frames;
        bool partial;
        bool backdrop = false;  // a pulse over still things: the renderer's backdrop is used
    };
    // The moments form one continuous run, and each starts on the screen the previous one left.
    // The tap at (560, 280) takes the gift away before Play can be seen pulsing, for example.
    // Moving, adding or removing a moment shifts all those after it.
    const Moment moments[] = {
        {"splash and the fade to the menu", [](hosts::HeadlessHost&) {}, 60 * 5, false},
        // Play pulses under the gift's opaque panel: nothing changes on the screen.
        {"the daily gift over the menu", [](hosts::HeadlessHost& h) { h.wait(1.5); }, 60, false},
        {"Play pulsing", [](hosts::HeadlessHost& h) { h.tap(560, 280); }, 150, true, true},
        {"the achievement list sliding in", [](hosts::HeadlessHost& h) { ASSERT_TRUE(h.tapNode("*/0/1")); }, 30,
         true},
        {"a scroll of the achievement list",
         [](hosts::HeadlessHost& h) {
             // The finger moves 12 units a frame for 12 frames, from y 500 to 500 + 144 = 644, and
             // lifts where the last move ended. The drag itself is not compared; the 60 frames
             // after the release are.
             h.touchDown(320, 500);
             for (int i = 1; i <= 12; ++i) {
                 h.touchMove(320, 500 + 12 * i);
                 h.frames(1);
             }
             h.touchUp(320, 644);
         },
         60, true},
        {"the list closing", [](hosts::HeadlessHost& h) { h.back(); }, 60, true},
        {"Play pressed: the intro", [](hosts::HeadlessHost& h) { h.tap(320, 468); }, 60 * 8, false},
        {"a selection rocking", [](hosts::HeadlessHost& h) { h.tap(32, 232); }, 40, true},
        {"a collapse and the count-up", [](hosts::HeadlessHost& h) { h.tap(32, 232); }, 90, true},
        {"another selection and collapse",
         [](hosts::HeadlessHost& h) {
             // The first tap selects the group and the second, on the same tile, collapses it. The
             // 10 frames between them let the selection be drawn.
             h.tap(288, 232);
             h.frames(10);
             h.tap(288, 232);
         },
         90, true},
        {"the pause dialog, Continue pulsing", [](hosts::HeadlessHost& h) { h.back(); }, 180, true, true},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        m.before(*host);
        check(m.frames, m.what, m.partial, m.backdrop);
        // A failed moment ends the test, because the later ones depend on the screen it should
        // have reached.
        if (HasFatalFailure()) return;
    }
    // The saved board: the menu of the next start offers Continue, pulsing beside Play.
    TearDown();
    startGame(dir);
    // Passes the splash and the menu's entrance uncompared, since the first moment above already
    // covers them.
    host->wait(7);
    check(150, "Play and Continue pulsing");
    system(("rm -rf " + dir).c_str());
}

// The game's screens drawn whole with opaque batches unblended, and again with every
// batch blended: the same pixels, and the rule does apply to them.
TEST_F(DamageRedrawTest, GameScreensDrawnWithoutBlendingOpaqueBatchesEqualBlendedOnes) {
    startGame();
    auto* gl = dynamic_cast<engine::GLRenderer*>(engine::Renderer::current());
    // The blending switch and the counter of unblended draws belong to GLRenderer, so the test
    // cannot go on with another renderer.
    ASSERT_NE(gl, nullptr);
    struct Moment {
        const char* what;
        std::function<void(hosts::HeadlessHost&)> before;
    };
    // These too are one continuous run: each entry goes on from the screen before it, so their
    // order matters.
    const Moment moments[] = {
        {"the splash", [](hosts::HeadlessHost& h) { h.frames(30); }},
        {"the menu", [](hosts::HeadlessHost& h) { h.frames(60 * 5); }},
        {"the daily gift over the menu", [](hosts::HeadlessHost& h) { h.wait(1.5); }},
        {"Play pulsing", [](hosts::HeadlessHost& h) {
             h.tap(560, 280);
             h.frames(60);
         }},
        {"the transition to the board", [](hosts::HeadlessHost& h) {
             h.tap(320, 468);
             h.frames(20);
         }},
        {"the board with a selection", [](hosts::HeadlessHost& h) {
             // Runs through the level intro first, so that the tap lands on a board that is ready
             // for it.
             h.frames(60 * 8);
             h.tap(32, 232);
             h.frames(10);
         }},
        {"the pause dialog", [](hosts::HeadlessHost& h) {
             h.back();
             h.frames(60);
         }},
    };
    int unblended = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        m.before(*host);
        // The same moment is drawn twice with only this switch changed. No frame is stepped in
        // between, so any differing pixel comes from the blending.
        gl->setOpaqueUnblended(true);
        Director::getInstance()->drawWholeFrame();
        glFlush();
        const engine::Image ruled = host->capture();
        // Read before the second redraw, which sets the counter for its own frame; that one must
        // be 0, as checked below.
        unblended += gl->unblendedDrawsLastFrame();
        gl->setOpaqueUnblended(false);
        Director::getInstance()->drawWholeFrame();
        glFlush();
        const engine::Image blended = host->capture();
        EXPECT_EQ(gl->unblendedDrawsLastFrame(), 0);
        // Switched on again so that the frames leading to the next moment are drawn under the rule
        // as well.
        gl->setOpaqueUnblended(true);
        ASSERT_EQ(ruled.rgba.size(), blended.rgba.size());
        EXPECT_TRUE(ruled.rgba == blended.rgba);
    }
    // The sum over all moments is checked, so a single screen without an unblended batch is
    // allowed.
    EXPECT_GT(unblended, 0) << "no batch of the game's screens was drawn unblended";
}

// The engine's own kinds of change, each alone in a scene over a busy backdrop.
struct EngineCase {
    const char* what;
    std::function<void(engine::Node* stage, engine::LayerColor* subject, engine::LayerColor* other)> change;
    bool partial = true;  // false: the change covers most of the frame, which is drawn whole
};

TEST(DamageRedrawEngineTest, EachKindOfChangeDrawnFromDamageEqualsWholeFrame) {
    const EngineCase cases[] = {
        {"moved", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) { s->setPosition(300, 420); }},
        {"hidden", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) { s->setVisible(false); }},
        {"removed", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) { s->removeFromParent(); }},
        {"its parent hidden, then it moves and the parent shows again",
         [](engine::Node*, engine::LayerColor* s, engine::LayerColor* o) {
             o->setVisible(false);
             // A frame is stepped with the parent hidden, so the move that follows happens while
             // the subject is off the screen. When the parent shows again, the subject must appear
             // at the new place only.
             Director::getInstance()->mainLoop(1.0f / 60);
             s->setPosition(40, 40);
             Director::getInstance()->mainLoop(1.0f / 60);
             o->setVisible(true);
         }},
        {"scaled down", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) { s->setScale(0.5f); }},
        {"rotated", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) { s->setRotation(30); }},
        {"faded", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) { s->setOpacity(40); }},
        {"recoloured", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) {
             s->setColor(engine::Color3B(0, 0, 200));
         }},
        {"shrunk", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) {
             s->setContentSize(engine::Size(20, 10));
         }},
        {"sent behind its parent", [](engine::Node*, engine::LayerColor* s, engine::LayerColor* o) {
             o->reorderChild(s, -5);
         }},
        {"a child added far away", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) {
             engine::LayerColor* c = engine::LayerColor::create(engine::Color4B(255, 255, 0, 255), 30, 30);
             // Positions are relative to the parent: 60 + 90 + 380 = 530 across and 500 + 160 -
             // 420 = 240 up. The child is thus on the screen but far outside the subject's own
             // box, so damage taken from that box alone would miss it.
             c->setPosition(380, -420);
             s->addChild(c);
         }},
        {"every child of the stage removed", [](engine::Node* stage, engine::LayerColor*, engine::LayerColor*) {
             // The stripes go too, and they span the full width over most of the height, so this
             // case does not ask for a partial frame.
             stage->removeAllChildren();
         },
         false},
        {"a label's text changed to a shorter one",
         [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) {
             auto* label = static_cast<engine::LabelBMFont*>(s->getChildByTag(7));
             ASSERT_NE(label, nullptr);
             // A label without its font would have nothing to shrink, and the case would pass
             // without testing anything. With glyphs present, the area of the longer text has to
             // be repainted.
             ASSERT_GT(label->getContentSize().width, 0) << "the font did not load";
             label->setString("1");
         }},
        {"sliding in as a popup", [](engine::Node*, engine::LayerColor* s, engine::LayerColor*) {
             // At 60 frames a second the slide takes 30 of the 40 compared frames, so the run also
             // covers its end and the standstill after it.
             s->runAction(engine::MoveTo::create(0.5f, engine::Vec2(200, 10)));
         }},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The scene function fills these in while host.start runs. They are plain pointers to
        // nodes in the scene, and each case builds its own host and scene.
        engine::Node* stage = nullptr;
        engine::LayerColor* subject = nullptr;
        engine::LayerColor* other = nullptr;
        hosts::HeadlessHost host;
        ASSERT_TRUE(host.start(new ScriptedApp([&] {
            engine::Scene* scene = engine::Scene::create();
            stage = engine::Node::create();
            scene->addChild(stage);
            // Twelve stripes 70 high, 95 apart, leave gaps of 25 between them. They are
            // translucent, as are the two layers above, so painting twice over an old picture
            // gives a wrong colour instead of going unnoticed.
            for (int i = 0; i < 12; ++i) {  // stripes under everything
                auto* stripe = engine::LayerColor::create(
                    engine::Color4B(uint8_t(20 * i), 90, uint8_t(240 - 20 * i), 160), 640, 70);
                stripe->setPosition(0, float(i * 95));
                stage->addChild(stripe, -10);
            }
            other = engine::LayerColor::create(engine::Color4B(0, 200, 0, 200), 200, 300);
            other->setPosition(60, 500);
            stage->addChild(other);
            subject = engine::LayerColor::create(engine::Color4B(220, 30, 30, 180), 140, 90);
            subject->setPosition(90, 160);
            other->addChild(subject);
            engine::FileUtils::getInstance()->setSearchPaths({"fonts"});
            // Tag 7 is how the label case finds this node. If the font does not load, the other
            // cases still run without the label.
            if (auto* label = engine::LabelBMFont::create("SCORE 123456", "star_en.fnt")) {
                label->setPosition(70, 60);
                subject->addChild(label, 1, 7);
            }
            return scene;
        }))) << host.error();
        // Lets the first frames be drawn before the change, so that there is a kept picture for
        // the damage to be drawn over.
        host.frames(2);
        c.change(stage, subject, other);
        Tally tally;
        compareFrames(host, 40, c.what, tally);
        if (HasFatalFailure()) return;
        EXPECT_GT(tally.drawn, 0);
        if (c.partial) {
            EXPECT_GT(tally.partial, 0);
        }
    }
}

}  // namespace

namespace {

// A node that clips what it holds, and can say its picture changed (a texture drawn into).
class ClipNode : public engine::Node {
public:
    static ClipNode* create(const engine::Rect& clip) {
        auto* n = new ClipNode();
        n->clip_ = clip;
        n->autorelease();
        return n;
    }
    // The change is marked on both sides of the assignment, once under the old clip and once under
    // the new. When the clip narrows, what showed through the old rectangle has to be repainted as
    // well; when it widens, what the new one uncovers.
    void setClip(const engine::Rect& clip) {
        markChanged();
        clip_ = clip;
        markChanged();
    }
    // For a change the node tree cannot see, such as new pixels in a texture that is shown by the
    // same quads as before.
    void changed() { markChanged(); }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parent) override {
        // The rectangle goes to the renderer as it is, without the parent transform, so it has to
        // be given in world units. The pop must follow the children, or the clip would also cut
        // nodes drawn later.
        renderer.pushScissor(clip_);
        Node::visit(renderer, parent);
        renderer.popScissor();
    }

private:
    engine::Rect clip_;
};

engine::Image checker(uint8_t shade) {
    engine::Image image;
    image.width = image.height = 64;
    image.rgba.resize(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        // Squares of 8 x 8 texels: column 8 of row 0 gives 1 + 0, odd and so dark, while column 8
        // of row 8 gives 1 + 1, even and so light. shade enters the red of the dark squares and
        // the green of the light ones, so two shades differ in every square.
        const bool dark = ((i % 64) / 8 + (i / 64) / 8) % 2;
        uint8_t* p = &image.rgba[size_t(i) * 4];
        p[0] = dark ? shade : 250;
        p[1] = dark ? 40 : uint8_t(255 - shade);
        p[2] = 90;
        p[3] = dark ? 200 : 255;
    }
    return image;
}

// What lies under a pulsing button: layers, a clipped panel with a label, and a picture
// in its own clip wholly under the button (its changes damage only pixels the backdrop
// holds already).
struct Backdrop {
    engine::LayerColor* panel = nullptr;
    ClipNode* clip = nullptr;
    ClipNode* frame = nullptr;
    engine::Sprite* picture = nullptr;
    engine::LabelBMFont* label = nullptr;
    // A second hold on the texture beside the sprite's. Removing the sprite is therefore not
    // enough to free it; this pointer has to be reset as well.
    std::shared_ptr<engine::Texture2D> texture;
    std::unique_ptr<engine::RenderTarget> target;
};

struct BackdropCase {
    const char* what;
    std::function<void(hosts::HeadlessHost&, Backdrop&)> change;
};

// The picture is 64 x 64 about this point, so it spans 268 to 332 across and 468 to 532 up. The
// button covers 210 to 430 and 440 to 550 even at its smallest, so the picture stays wholly
// beneath it.
const engine::Vec2 kPictureAt(300, 500);

// picture may be null, as it is after the case that frees the texture. The sprite is created
// before the pointer is moved into b.texture, because the move empties the parameter.
void replacePicture(Backdrop& b, std::shared_ptr<engine::Texture2D> texture) {
    if (b.picture) b.picture->removeFromParent();
    b.picture = engine::Sprite::createWithTexture(texture);
    b.picture->setPosition(kPictureAt);
    b.frame->addChild(b.picture);
    b.texture = std::move(texture);
}

}  // namespace

// A button pulses over still things, so the renderer draws them once into its backdrop
// and copies it; then something under the button changes, and every frame must still
// equal a whole redraw (the backdrop dropped or rebuilt, never shown stale).
TEST(DamageRedrawEngineTest, ChangesUnderAPulseOverTheCachedBackdropEqualWholeFrames) {
    const BackdropCase cases[] = {
        {"nothing but the pulse", [](hosts::HeadlessHost&, Backdrop&) {}},
        {"a still layer recoloured", [](hosts::HeadlessHost&, Backdrop& b) {
             b.panel->setColor(engine::Color3B(250, 200, 0));
         }},
        {"the picture recoloured", [](hosts::HeadlessHost&, Backdrop& b) {
             b.picture->setColor(engine::Color3B(90, 255, 90));
         }},
        {"a label's text changed", [](hosts::HeadlessHost&, Backdrop& b) {
             ASSERT_NE(b.label, nullptr) << "the font did not load";
             b.label->setString("7");
         }},
        {"the picture's texture freed and another made",
         [](hosts::HeadlessHost&, Backdrop& b) {
             b.picture->removeFromParent();
             b.picture = nullptr;
             b.texture.reset();  // the sprite was the last holder: the texture goes now
             // Releases anything still waiting in the pool before the next texture is made. OpenGL
             // may give a new texture the name of a deleted one, so an equal name does not mean an
             // equal picture.
             engine::AutoreleasePool::instance().drain();
             replacePicture(b, engine::Texture2D::createWithImage(checker(30)));
         }},
        {"the picture's texture drawn into",
         [](hosts::HeadlessHost&, Backdrop& b) {
             b.target = engine::RenderTarget::create(64, 64);
             ASSERT_NE(b.target, nullptr);
             auto* renderer = engine::Renderer::current();
             b.target->begin(*renderer, engine::Rect(0, 0, 64, 64), engine::Color4B(0, 90, 200, 255));
             b.target->end();
             replacePicture(b, b.target->texture());
             // Draws the new sprite once, so that the fills in the loop below change the texture's
             // pixels and nothing else about the scene.
             Director::getInstance()->mainLoop(1.0f / 60);
             for (int shade = 1; shade <= 3; ++shade) {  // the same quads, new pixels
                 b.target->begin(*renderer, engine::Rect(0, 0, 64, 64),
                                 engine::Color4B(uint8_t(60 * shade), 200, 40, 255));
                 b.target->end();
                 // The sprite, its texture object and its quads all stay the same, so the node has
                 // to report the change itself. The shade differs each time (red 60, 120, 180), so
                 // a stale backdrop would be visible.
                 b.frame->changed();
                 Director::getInstance()->mainLoop(1.0f / 60);
             }
         }},
        {"the clip narrowed", [](hosts::HeadlessHost&, Backdrop& b) {
             b.clip->setClip(engine::Rect(150, 380, 180, 260));
         }},
        {"the picture's clip narrowed", [](hosts::HeadlessHost&, Backdrop& b) {
             // The right edge moves from x 332 to 298, which leaves 30 of the picture's 64
             // columns. The strip taken away lies under the button, where only a renewed backdrop
             // can show it correctly.
             b.frame->setClip(engine::Rect(kPictureAt.x - 32, kPictureAt.y - 32, 30, 64));
         }},
        {"a lost context", [](hosts::HeadlessHost& h, Backdrop&) {
             EXPECT_EQ(h.replaceContext(), 0) << "textures that did not come back";
         }},
        {"a resize", [](hosts::HeadlessHost& h, Backdrop&) { ASSERT_TRUE(h.resize(720, 1280)); }},
    };
    for (const BackdropCase& c : cases) {
        SCOPED_TRACE(c.what);
        Backdrop b;
        hosts::HeadlessHost host;
        ASSERT_TRUE(host.start(new ScriptedApp([&] {
            engine::Scene* scene = engine::Scene::create();
            scene->addChild(engine::LayerColor::create(engine::Color4B(30, 60, 90, 255), 640, 1136));
            b.panel = engine::LayerColor::create(engine::Color4B(200, 120, 60, 220), 440, 420);
            b.panel->setPosition(100, 320);
            scene->addChild(b.panel);
            b.clip = ClipNode::create(engine::Rect(90, 330, 460, 400));
            scene->addChild(b.clip);
            engine::FileUtils::getInstance()->setSearchPaths({"fonts"});
            b.label = engine::LabelBMFont::create("SCORE 123456", "star_en.fnt");
            if (b.label) {
                b.label->setPosition(320, 520);
                b.clip->addChild(b.label, 2);
            }
            b.texture = engine::Texture2D::createWithImage(checker(120));
            b.frame = ClipNode::create(engine::Rect(kPictureAt.x - 32, kPictureAt.y - 32, 64, 64));
            b.clip->addChild(b.frame, 1);
            b.picture = engine::Sprite::createWithTexture(b.texture);
            b.picture->setPosition(kPictureAt);
            b.frame->addChild(b.picture);
            // The dim a dialog lays over what is behind it.
            scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 125), 640, 1136));
            // Slightly translucent, so what lies beneath shows through and a stale backdrop would
            // alter the pixels inside the button too.
            auto* button = engine::LayerColor::create(engine::Color4B(240, 240, 255, 230), 220, 110);
            button->setPosition(210, 440);
            scene->addChild(button);
            button->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.3f, 1.12f), engine::ScaleTo::create(0.3f, 1.0f))));
            return scene;
        }))) << host.error();
        host.frames(2);
        Tally before;
        compareFrames(host, 50, std::string(c.what) + ", before", before);
        if (HasFatalFailure()) return;
        // If the backdrop was not in use before the change, the case could not show that the
        // change refreshes it.
        EXPECT_GT(before.backdrop, 0) << "the pulse never drew over the backdrop";
        c.change(host, b);
        // An ASSERT inside a change leaves only that lambda, so the failure has to be picked up
        // here.
        if (HasFatalFailure()) return;
        Tally after;
        compareFrames(host, 50, c.what, after);
        if (HasFatalFailure()) return;
        // Equal pixels could also come from giving up the backdrop for good; this asks that it be
        // used again within the 50 frames after the change.
        EXPECT_GT(after.backdrop, 0) << "the backdrop was not made again";
    }
}

namespace {

// A 64 x 64 picture, opaque but for its right half when halfClear (alpha 0 there).
engine::Image opaquePicture(bool halfClear) {
    engine::Image image;
    image.width = image.height = 64;
    image.rgba.resize(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        uint8_t* p = &image.rgba[size_t(i) * 4];
        // Red rises along the columns and blue along the rows, up to 63 * 4 = 252, so a shifted or
        // mirrored picture differs in its pixels. Columns 32 and up are the clear ones when
        // halfClear is set.
        p[0] = uint8_t(i % 64 * 4);
        p[1] = 140;
        p[2] = uint8_t(i / 64 * 4);
        p[3] = halfClear && i % 64 >= 32 ? 0 : 255;
    }
    return image;
}

// A sprite of part of a picture, stretched over (170, 430)-(470, 630): the pulse's reach and more.
engine::Sprite* stretched(const engine::Image& image, const engine::Rect& part) {
    engine::Sprite* s = engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(image), part);
    s->setAnchorPoint(engine::Vec2(0, 0));
    s->setPosition(170, 430);
    // The scale makes up for the size of the part, so the covered area is the same in each case: a
    // part 24 wide is scaled by 12.5 and one 40 wide by 7.5, and both come to 300. The anchor at
    // (0, 0) makes the position the lower left corner.
    s->setScaleX(300 / part.size.width);
    s->setScaleY(200 / part.size.height);
    return s;
}

// alpha and height let a case spoil the cover in just one way: 254 is one step from opaque, and a
// height of 154 puts the top edge at 584.
engine::LayerColor* coverLayer(uint8_t alpha = 255, float height = 200) {
    auto* layer = engine::LayerColor::create(engine::Color4B(40, 120, 200, alpha), 300, height);
    layer->setPosition(170, 430);
    return layer;
}

// The node cover returns is the one change receives later. The cases add the cover last and return
// the scene's last child, which for the clipped case is the clip and not the layer inside it.
struct CoverCase {
    const char* what;
    std::function<engine::Node*(engine::Node* scene)> cover;  // adds the cover over the pulse
    bool hidden;                                              // the pulse shows nothing
    std::function<void(engine::Node* cover)> change = nullptr;  // then this lets something show
};

}  // namespace

// A pulse under something opaque changes no pixel: while the cover holds nothing is
// drawn, and the picture stays equal to a whole redraw; whatever lets the pulse show, or
// changes the cover or what lies over it, draws again, equal to whole frames.
TEST(DamageRedrawEngineTest, APulseUnderSomethingOpaqueDrawsNothingUntilItShows) {
    const CoverCase cases[] = {
        {"an opaque layer", [](engine::Node* s) { return s->addChild(coverLayer()), s->getChildren().back(); }, true},
        {"an opaque picture",
         [](engine::Node* s) {
             s->addChild(stretched(opaquePicture(false), engine::Rect(0, 0, 64, 64)));
             return s->getChildren().back();
         },
         true},
        {"the opaque half of a picture",
         [](engine::Node* s) {
             // The part takes columns 0 to 23 of the 32 opaque ones. The picture as a whole has
             // clear texels, so the cover has to be judged by the part that is drawn.
             s->addChild(stretched(opaquePicture(true), engine::Rect(0, 0, 24, 64)));
             return s->getChildren().back();
         },
         true},
        {"a part of a picture that reaches its clear half",
         [](engine::Node* s) {
             // Columns 32 to 39 are clear. At scale 7.5 they begin at x 170 + 240 = 410, while the
             // pulse reaches 420 even at its smallest, so its right edge shows through.
             s->addChild(stretched(opaquePicture(true), engine::Rect(0, 0, 40, 64)));
             return s->getChildren().back();
         },
         false},
        {"a layer one step from opaque", [](engine::Node* s) { return s->addChild(coverLayer(254)), s->getChildren().back(); },
         false},
        {"an opaque picture drawn additive",
         [](engine::Node* s) {
             engine::Sprite* p = stretched(opaquePicture(false), engine::Rect(0, 0, 64, 64));
             // Additive blending adds to what is already there, so the pulse shows through even
             // though each texel has full alpha.
             p->setBlendMode(engine::BlendMode::Additive);
             s->addChild(p);
             return s->getChildren().back();
         },
         false},
        {"a layer a little short of the pulse's reach",
         [](engine::Node* s) { return s->addChild(coverLayer(255, 154)), s->getChildren().back(); }, false},
        {"a layer turned a degree",
         [](engine::Node* s) {
             engine::LayerColor* l = coverLayer();
             // Turned by one degree the layer still lies over the whole pulse, yet the case
             // expects drawing: only an upright cover is counted on to hide what is below.
             l->setRotation(1);
             s->addChild(l);
             return s->getChildren().back();
         },
         false},
        {"a layer clipped short of the pulse",
         [](engine::Node* s) {
             // The clip ends at y 560, but the pulse reaches 480 + 100 = 580 even at its smallest,
             // so its top stays uncovered although the layer itself is large enough.
             ClipNode* clip = ClipNode::create(engine::Rect(0, 0, 640, 560));
             clip->addChild(coverLayer());
             s->addChild(clip);
             return s->getChildren().back();
         },
         false},
        {"an opaque layer, then it moves off",
         [](engine::Node* s) { return s->addChild(coverLayer()), s->getChildren().back(); }, true,
         [](engine::Node* c) { c->setPosition(420, 430); }},
        {"an opaque layer, then it fades",
         [](engine::Node* s) { return s->addChild(coverLayer()), s->getChildren().back(); }, true,
         [](engine::Node* c) { c->setOpacity(200); }},
        {"an opaque layer, then a layer over it is recoloured",
         [](engine::Node* s) {
             engine::LayerColor* l = coverLayer();
             // Tag 9 lets the change find this layer. Recolouring it leaves the pulse hidden, but
             // the layer lies above the cover, so the change must be drawn.
             l->addChild(engine::LayerColor::create(engine::Color4B(250, 250, 0, 120), 120, 60), 1, 9);
             s->addChild(l);
             return s->getChildren().back();
         },
         true,
         [](engine::Node* c) {
             static_cast<engine::LayerColor*>(c->getChildByTag(9))->setColor(engine::Color3B(0, 250, 0));
         }},
        {"an opaque picture, then its texture is drawn again with a clear half",
         [](engine::Node* s) {
             s->addChild(stretched(opaquePicture(false), engine::Rect(0, 0, 24, 64)));
             return s->getChildren().back();
         },
         true,
         [](engine::Node* c) {
             static_cast<engine::Sprite*>(c)->setDisplayFrame(engine::SpriteFrame::fromTexture(
                 engine::Texture2D::createWithImage(opaquePicture(true)), engine::Rect(0, 0, 40, 64)));
         }},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node* cover = nullptr;
        hosts::HeadlessHost host;
        ASSERT_TRUE(host.start(new ScriptedApp([&] {
            engine::Scene* scene = engine::Scene::create();
            scene->addChild(engine::LayerColor::create(engine::Color4B(30, 60, 90, 255), 640, 1136));
            auto* pulse = engine::LayerColor::create(engine::Color4B(240, 200, 60, 230), 200, 100);
            pulse->setPosition(220, 480);
            scene->addChild(pulse);
            pulse->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.3f, 1.12f), engine::ScaleTo::create(0.3f, 1.0f))));
            // Added after the pulse, so it is drawn over it.
            cover = c.cover(scene);
            return scene;
        }))) << host.error();
        host.frames(3);
        if (c.hidden) {
            // No whole redraw to compare with until the end: it would be the frame drawn last.
            int drawn = 0;
            // One beat of the pulse lasts 0.6 seconds, or 36 frames at 60 a second, so 40 frames
            // include its largest size.
            for (int i = 0; i < 40; ++i) {
                host.frames(1);
                drawn += Director::getInstance()->drewLastFrame();
            }
            EXPECT_EQ(drawn, 0) << "a frame was drawn though the pulse is hidden";
            // Left out when a change follows, so that the change meets the picture as the skipped
            // frames left it and not a fresh whole redraw.
            if (!c.change) compareWithWhole(host, std::string(c.what) + ", hidden");
        } else {
            Tally tally;
            compareFrames(host, 16, c.what, tally);
            // The pulse is small against the frame, so at least one of its frames has to be drawn
            // from damage and not whole.
            EXPECT_GT(tally.partial, 0) << "the pulse shows: it must be drawn";
        }
        if (HasFatalFailure()) return;
        if (!c.change) continue;
        c.change(cover);
        Tally after;
        compareFrames(host, 16, std::string(c.what) + ", after the change", after);
        if (HasFatalFailure()) return;
        // Only asks that something was drawn, whole or partial, since the changes differ in how
        // much of the frame they touch.
        EXPECT_GT(after.drawn, 0);
    }
}

namespace {

// A 128 x 64 picture, opaque inside a clear border of 6 texels with clear 20 x 20 corners:
// a button's shape.
engine::Image buttonPicture() {
    engine::Image image;
    image.width = 128;
    image.height = 64;
    image.rgba.resize(128 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = &image.rgba[size_t(y * 128 + x) * 4];
            const bool border = x < 6 || y < 6 || x >= 122 || y >= 58;
            // Together with the border this leaves a cross of opaque texels: columns 20 to 107
            // over rows 6 to 57, and columns 6 to 121 over rows 20 to 43. No single rectangle
            // holds it all, so what is left out of the copy can only be a part of the button.
            const bool corner = (x < 20 || x >= 108) && (y < 20 || y >= 44);
            p[0] = uint8_t(x * 2);
            p[1] = 200;
            p[2] = uint8_t(y * 4);
            p[3] = border || corner ? 0 : 255;
        }
    return image;
}

// A sprite of the picture stretched to 240 x 120, centred on its pulsing parent.
engine::Sprite* buttonSprite(const engine::Image& image) {
    engine::Sprite* s = engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(image));
    // The scales follow from the picture's size: one of 128 x 64 gets 1.875 both ways, and one of
    // 64 x 64 gets 3.75 across and 1.875 up. Both end at 240 x 120.
    s->setScaleX(240.f / float(image.width));
    s->setScaleY(120.f / float(image.height));
    return s;
}

struct CoreCase {
    const char* what;
    std::function<engine::Node*()> button;  // what pulses over the backdrop
    bool skips;                             // part of the copy is left out under it
};

}  // namespace

// Over the cached backdrop, a pulsing button that paints part of its box opaquely needs
// no copy there: the copy goes only around that part, and every frame still equals a
// whole redraw; where the button is not surely opaque the whole box is copied.
TEST(DamageRedrawEngineTest, AnOpaqueButtonOverTheBackdropIsCopiedAround) {
    const CoreCase cases[] = {
        {"an opaque picture", [] { return buttonSprite(opaquePicture(false)); }, true},
        {"a button's shape: clear edges and corners", [] { return buttonSprite(buttonPicture()); }, true},
        {"a picture clear on its right half", [] { return buttonSprite(opaquePicture(true)); }, true},
        {"an opaque layer",
         [] {
             auto* l = engine::LayerColor::create(engine::Color4B(40, 120, 200, 255), 240, 120);
             // A layer is placed by its lower left corner, so half its size is taken off to centre
             // it on the pulsing parent as the sprites are.
             l->setPosition(-120, -60);
             return l;
         },
         true},
        {"the button's shape mirrored",
         [] {
             engine::Sprite* s = buttonSprite(buttonPicture());
             // A negative scale swaps the left and right edges of the quad, so the opaque part has
             // to be worked out correctly with its corners in reverse order.
             s->setScaleX(-s->getScaleX());
             return s;
         },
         true},
        {"the button's shape clipped to its left part",
         [] {
             // The button is centred at x 320 and spans 200 to 440 at its smallest, so the clip
             // cuts off the part right of 360. The copy must still be made there, because the
             // button does not paint it.
             ClipNode* clip = ClipNode::create(engine::Rect(0, 0, 360, 1136));  // world units
             clip->addChild(buttonSprite(buttonPicture()));
             return static_cast<engine::Node*>(clip);
         },
         true},
        {"an opaque picture one step from opaque",
         [] {
             engine::Sprite* s = buttonSprite(opaquePicture(false));
             // At 254 of 255 a little of what lies beneath still comes through each pixel, so no
             // part of the copy may be left out.
             s->setOpacity(254);
             return s;
         },
         false},
        {"an opaque picture drawn additive",
         [] {
             engine::Sprite* s = buttonSprite(opaquePicture(false));
             s->setBlendMode(engine::BlendMode::Additive);
             return s;
         },
         false},
        {"an opaque picture turned a degree",
         [] {
             engine::Sprite* s = buttonSprite(opaquePicture(false));
             s->setRotation(1);
             return s;
         },
         false},
    };
    for (const CoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        hosts::HeadlessHost host;
        ASSERT_TRUE(host.start(new ScriptedApp([&] {
            engine::Scene* scene = engine::Scene::create();
            scene->addChild(engine::LayerColor::create(engine::Color4B(30, 60, 90, 255), 640, 1136));
            // The stripes run from y 470 to 675 and the button, at its largest, from about 493 to
            // 627. Leaving out a copy that was needed would therefore show as a break in the
            // stripes.
            for (int i = 0; i < 6; ++i) {  // stripes under the button
                auto* stripe = engine::LayerColor::create(
                    engine::Color4B(uint8_t(40 * i), 90, uint8_t(240 - 40 * i), 160), 640, 30);
                stripe->setPosition(0, float(470 + i * 35));
                scene->addChild(stripe);
            }
            // The action runs on a bare parent because ScaleTo sets a node's scale outright: run
            // on the button itself, it would overwrite the stretch or the mirroring.
            engine::Node* pulse = engine::Node::create();
            pulse->setPosition(320, 560);
            pulse->addChild(c.button());
            scene->addChild(pulse);
            pulse->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.3f, 1.12f), engine::ScaleTo::create(0.3f, 1.0f))));
            return scene;
        }))) << host.error();
        auto* gl = dynamic_cast<engine::GLRenderer*>(engine::Renderer::current());
        ASSERT_NE(gl, nullptr);
        host.frames(3);
        int overBackdrop = 0;
        long long skipped = 0;
        for (int i = 0; i < 20; ++i) {  // the button growing
            host.frames(1);
            if (!Director::getInstance()->drewLastFrame()) continue;
            overBackdrop += backdropRectsLastFrame() > 0;
            // The largest single frame is kept, not a sum, because the upper limit below is for
            // one frame. This is read before compareWithWhole draws again.
            skipped = std::max(skipped, gl->backdropPixelsSkippedLastFrame());
            compareWithWhole(host, std::string(c.what) + ", frame " + std::to_string(i));
            if (HasFatalFailure()) return;
        }
        EXPECT_GT(overBackdrop, 0) << "the pulse never drew over the backdrop";
        if (c.skips) {
            EXPECT_GT(skipped, 0) << "the copy went under the opaque button too";
            // The button's box at full size is 268.8 x 134.4, about 36127 pixels when a design
            // unit is one pixel. Leaving out more would mean skipping the copy beside the button.
            EXPECT_LT(skipped, 240 * 1.12 * 120 * 1.12) << "more left out than the button's box";
        } else {
            // Here even one skipped pixel is wrong, and with the maximum at 0 it holds for each
            // frame that was drawn.
            EXPECT_EQ(skipped, 0) << "the copy left out pixels the button does not surely cover";
        }
    }
}
