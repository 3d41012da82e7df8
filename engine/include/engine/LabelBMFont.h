#pragma once
// Text drawn with a bitmap font (AngelCode BMFont text format). The glyph quads are
// laid out again only when the text, font, width or alignment change; colour and
// opacity apply at draw time. The content size is that of the layout (see
// layoutText in BMFont.h): the line width when one is given, else the widest line.
#include <memory>
#include <string>
#include <vector>

#include "engine/BMFont.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class LabelBMFont : public Node {
public:
    // width 0 = no wrapping. A font that cannot be loaded gives a label that shows
    // nothing (and has no size) rather than null, so callers never crash on it.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextAlignment alignment = TextAlignment::Left);
    static LabelBMFont* create();
    bool initWithString(const std::string& text, const std::string& fntFile, float width,
                        TextAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setWidth(float width);
    float getWidth() const { return width_; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return alignment_; }
    bool hasFont() const { return font_ != nullptr; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

    // Layout and quads in local coordinates (for tests and measuring).
    const TextLayout& layout() const { return layout_; }
    const std::vector<Quad>& localQuads() const { return quads_; }

private:
    void relayout();

    std::string text_;
    std::string fntFile_;
    float width_ = 0;
    TextAlignment alignment_ = TextAlignment::Left;
    std::shared_ptr<const BMFont> font_;
    TextLayout layout_;
    std::vector<Quad> quads_;  // sorted by page
    struct PageRun {
        int page;
        int first;
        int count;
    };
    std::vector<PageRun> runs_;
};

}  // namespace engine
