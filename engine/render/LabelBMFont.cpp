/*
 * Draws a text with a bitmap font as textured quads. The setters store a changed value and call
 * relayout, which rebuilds the glyph layout, the content size and the cached local quads, grouped
 * into one run per font page. Each draw then copies the cached quads, moves and tints the copies,
 * and issues one drawQuads call per run.
 */
#include "engine/LabelBMFont.h"

#include "QuadUtil.h"

namespace engine {

using namespace render_detail;

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    return createAutoreleasedWith<LabelBMFont>(&LabelBMFont::initWithString, text, fntFile, width, alignment);
}

LabelBMFont* LabelBMFont::create() { return create("", "", 0, TextAlignment::Left); }

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fntFile_ = fntFile;
    font_ = BMFont::load(fntFile);
    width_ = width;
    alignment_ = alignment;
    relayout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    if (fntFile == fntFile_) return;
    fntFile_ = fntFile;
    font_ = BMFont::load(fntFile);
    relayout();
}

void LabelBMFont::setWidth(float width) {
    if (width == width_) return;
    width_ = width;
    relayout();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    relayout();
}

void LabelBMFont::relayout() {
    markChanged();
    quads_.clear();
    runs_.clear();
    // Without a font the old layout and size must go too, or the label would keep the extent of
    // its former text.
    if (!font_) {
        layout_.clear();
        setContentSize(Size());
        return;
    }
    layoutText(font_->config, text_, width_, alignment_, layout_);
    setContentSize(layout_.size);
    const auto& pages = font_->pages;
    // One pass per page keeps quads of the same texture adjacent. Five glyphs on page 0 and two on
    // page 1 give the runs {0, 0, 5} and {1, 5, 2}, so draw needs two calls.
    for (size_t page = 0; page < pages.size(); ++page) {
        if (!pages[page]) continue;  // a page that failed to load shows nothing
        SpriteFrame frame;
        frame.texture = pages[page];
        const int first = int(quads_.size());
        for (const auto& g : layout_.glyphs) {
            if (size_t(g.glyph->page) != page) continue;
            frame.rect = Rect(float(g.glyph->x), float(g.glyph->y), float(g.glyph->width), float(g.glyph->height));
            Quad q;
            setQuadPositions(q, AffineTransform(), g.box.getMinX(), g.box.getMinY(), g.box.getMaxX(), g.box.getMaxY());
            setQuadTexCoords(q, frame, 0, 0, frame.rect.size.width, frame.rect.size.height);
            // White is a placeholder: placeQuad overwrites it with the current tint, so a change
            // of colour or opacity needs no relayout.
            setQuadColor(q, Color4B(255, 255, 255, 255));
            quads_.push_back(q);
        }
        // A page that no glyph uses gets no run, so a run's count is at least 1.
        if (int(quads_.size()) > first) runs_.push_back({int(page), first, int(quads_.size()) - first});
    }
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& world) {
    if (quads_.empty() || getOpacity() == 0) return;
    const Color4B c = tint(getColor(), getOpacity());
    // The cached quads stay in local coordinates for the next frame, so the world transform is
    // applied to copies. The scratch buffer is shared, and its contents hold only until the next
    // caller fills it.
    Quad* out = scratchQuads(quads_.size());
    for (size_t i = 0; i < quads_.size(); ++i) {
        out[i] = quads_[i];
        placeQuad(out[i], world, c);
    }
    for (const auto& run : runs_)
        renderer.drawQuads(font_->pages[size_t(run.page)].get(), out + run.first, run.count);
}

}  // namespace engine
