#pragma once
// A node that owns an offscreen picture: draw any node (or a whole scene) into it,
// then it shows that picture as its content (origin bottom-left, its design size).
#include <memory>
#include <optional>
#include <string>

#include "engine/Node.h"
#include "engine/RenderTarget.h"

namespace engine {

class RenderTexture : public Node {
public:
    // width x height design units; pixelScale pixels per unit (the director's scale
    // keeps it as sharp as the screen). Null when no framebuffer can be made.
    static RenderTexture* create(int width, int height, float pixelScale = 1);
    bool initWithSize(int width, int height, float pixelScale);

    // Between begin and end, drawing through Renderer::current() lands in the picture,
    // with design coordinates (0,0)-(width,height) covering it. begin draws over what the
    // picture holds; beginWithClear fills it with the colour first.
    void begin();
    void beginWithClear(const Color4B& clear);
    void end();
    // Draws node (as if it were a root) into the picture, keeping what is there.
    void renderNode(Node* node);
    void clear(const Color4B& color);

    const std::shared_ptr<Texture2D>& getTexture() const;
    RenderTarget* target() const { return target_.get(); }
    // The picture as top-down RGBA (reads the framebuffer object).
    bool readPixels(Image& out);
    bool saveToFile(const std::string& path);

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    void beginDrawing(std::optional<Color4B> clear);
    std::unique_ptr<RenderTarget> target_;
    bool active_ = false;
};

}  // namespace engine
