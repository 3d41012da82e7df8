#pragma once
// Scene transitions. Each is a Scene that the director runs for its duration (see
// the transition protocol in Director.h): it takes the running scene as the
// outgoing one when it is created, draws both scenes itself and then hands over to
// the incoming scene with Director::finishTransition.
//
//   Director::getInstance()->replaceScene(TransitionCrossFade::create(1.2f, scene));
#include <memory>
#include <vector>

#include "engine/RenderTarget.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    // incoming must not be null; the outgoing scene is the director's running scene (may be null).
    virtual bool initWithDuration(float duration, Scene* incoming);
    ~TransitionScene() override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;

    float getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float progress() const;
    Scene* inScene() const { return in_; }
    Scene* outScene() const { return out_; }
    bool isFinished() const { return finished_; }

    // Draws the frame of the transition at progress().
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override = 0;

protected:
    // The render target sized to the design area at the screen's pixel density (made on demand).
    RenderTarget* sceneTarget();
    Rect designRect() const;
    // Draws a texture of a render target over the whole design area.
    void drawTarget(Renderer& renderer, RenderTarget& target, uint8_t opacity);

private:
    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
    double elapsed_ = 0;  // summed in double like the actions' clock
    bool finished_ = false;
    bool inEntered_ = false;
    bool outExited_ = false;
    std::unique_ptr<RenderTarget> target_;
};

// The outgoing scene fades into a colour, then the incoming one fades out of it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* incoming, const Color3B& color = Color3B(0, 0, 0));
    bool initWithDuration(float duration, Scene* incoming, const Color3B& color);
    bool initWithDuration(float duration, Scene* incoming) override;

    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

private:
    Color3B color_{0, 0, 0};
};

// The incoming scene appears over the outgoing one with rising opacity.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* incoming);

    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;
};

// The outgoing scene is cut into tiles that switch off one by one in random order,
// uncovering the incoming scene.
class TransitionTurnOffTiles : public TransitionScene {
public:
    static TransitionTurnOffTiles* create(float duration, Scene* incoming);
    bool initWithDuration(float duration, Scene* incoming) override;
    int columns() const { return cols_; }
    int rows() const { return rows_; }
    // How many tiles are off at the current progress.
    int tilesOff() const;
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

private:
    int cols_ = 0;
    int rows_ = 0;
    std::vector<int> rank_;  // per tile: how many tiles are off before it goes
    std::vector<Quad> quads_;
};

}  // namespace engine
