/*
 * Runs an application without a window: frames are stepped by hand at a fixed length, input goes
 * straight to the director, and the picture is read back from an offscreen framebuffer. start()
 * prepares the GL context, files, clock, seeds and audio before it runs the application; until
 * then most calls do nothing. The GL context and renderer belong to the process and outlive each
 * host. The director, file service, clock and audio are shared as well and are reset by the
 * destructor, so hosts must follow one another, not overlap.
 */
#include "HeadlessHost.h"

#include <GLES2/gl2.h>
#include <cxxabi.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <typeinfo>

#include "HostSupport.h"
#include "ReplayRecorder.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/FileUtils.h"
#include "engine/GLRenderer.h"
#include "engine/Graphics.h"
#include "engine/HeadlessContext.h"
#include "engine/LabelBMFont.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingAudio.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

using engine::Director;
using engine::Node;
using engine::Vec2;
using hosts::ReplayEvent;

namespace hosts {

namespace {
// Made once for the process: GL names (textures in caches) stay valid between hosts.
struct SharedGL {
    // Bare pointers, so nothing is torn down at process exit. ensureContext() fills both on first
    // use; only replaceContext() deletes a context.
    engine::HeadlessGLContext* context = nullptr;
    engine::GLRenderer* renderer = nullptr;
};

// The framebuffer object is the host's own and keeps its picture from frame to frame
// (until a resize makes it anew, which redraws the whole frame anyway).
struct KeptFramebuffer : engine::FrameKeeper {
    // Age 1 means the buffer still holds the frame just before, so drawing the changes alone
    // completes the picture.
    int bufferAge() override { return 1; }
};
// Static because the director is handed a bare pointer to it, which must stay valid whichever host
// is alive.
KeptFramebuffer& keptFramebuffer() {
    static KeptFramebuffer keeper;
    return keeper;
}
SharedGL& sharedGL() {
    static SharedGL gl;
    return gl;
}

// Returns the new folder with a trailing slash, or an empty string when it cannot be made. An
// unset and an empty TMPDIR both fall back to /tmp.
std::string makeTempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/huedrop-headless-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own
    // terminator.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return {};
    return std::string(buf.data()) + "/";
}

// Empty parts are dropped: "/3//7" gives "3" and "7", and an empty path gives no parts, which
// match() takes as the starting node itself.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/'))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// "*" fits any tag. Otherwise the whole token must be a number: "12a" fails because strtol stops
// at the "a".
bool tagMatches(const Node* node, const std::string& token) {
    if (token == "*") return true;
    char* end = nullptr;
    long tag = std::strtol(token.c_str(), &end, 10);
    return end && *end == '\0' && node->getTag() == tag;
}

// Depth-first with backtracking: for "3/7", if the first child tagged 3 has no child 7, the next
// sibling tagged 3 is tried.
Node* match(Node* node, const std::vector<std::string>& parts, size_t index) {
    if (index == parts.size()) return node;
    for (Node* child : node->getChildren())
        if (tagMatches(child, parts[index]))
            if (Node* found = match(child, parts, index + 1)) return found;
    return nullptr;
}

// Tests a child, then everything under it, before the next sibling, so a deep match in an earlier
// branch wins over a direct child further on. The starting node is not tested.
Node* firstWithTag(Node* node, int tag) {
    for (Node* child : node->getChildren()) {
        if (child->getTag() == tag) return child;
        if (Node* found = firstWithTag(child, tag)) return found;
    }
    return nullptr;
}

// Same order as firstWithTag(), but here the starting node counts too.
const engine::LabelBMFont* firstLabel(const Node* node) {
    if (auto* label = dynamic_cast<const engine::LabelBMFont*>(node)) return label;
    for (const Node* child : node->getChildren())
        if (const auto* label = firstLabel(child)) return label;
    return nullptr;
}

std::string className(const Node* node) {
    // Dereferencing gives the object's actual class, not Node.
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && readable) ? readable : mangled;
    // The demangled name is malloc'ed and ours to free; on failure it is null, which free accepts.
    std::free(readable);
    return out;
}

void dump(const Node* node, int depth, std::ostringstream& out) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << className(node) << " tag=" << node->getTag()
        << " pos=(" << node->getPositionX() << "," << node->getPositionY() << ")";
    // Only the node's own flag: a visible child of a hidden parent is not marked.
    if (!node->isVisible()) out << " hidden";
    if (auto* label = dynamic_cast<const engine::LabelBMFont*>(node)) out << " text=\"" << label->getString() << "\"";
    out << "\n";
    for (const Node* child : node->getChildren()) dump(child, depth + 1, out);
}
}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(std::move(options)) {}

void HeadlessHost::stop() {
    // After a failed run() app_ is set while started_ is still false, so either one calls for a
    // reset, made while the application still exists.
    if (app_ || started_) Director::getInstance()->reset();
    app_.reset();
    Director::getInstance()->setFrameKeeper(nullptr);
    started_ = false;
}

// The application goes first, then the services it ran on. The clock is unhooked before it is
// destroyed, and the writable folder is deleted only if this host made it.
HeadlessHost::~HeadlessHost() {
    stop();
    if (audio_) engine::AudioEngine::destroyInstance();
    if (clock_) engine::Clock::setCurrent(nullptr);
    clock_.reset();
    engine::clearFixedRandomSeed();
    // Cached pictures and fonts may come from this host's folders; the next host starts clean.
    if (sharedGL().context) sharedGL().context->makeCurrent();
    // Freeing textures needs a current GL context, hence makeCurrent() just before.
    releaseGraphicsCaches();
    engine::FileUtils::destroyInstance();
    engine::setLanguageOverride("");
    if (ownsWritableDir_ && !writableDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(writableDir_, ignored);
    }
}

// The first host creates the context; later calls only resize it to the current options. Both
// paths end with context and renderer made current.
bool HeadlessHost::ensureContext() {
    SharedGL& gl = sharedGL();
    if (!gl.context) {
        gl.context = engine::HeadlessGLContext::create(options_.width, options_.height).release();
        if (!gl.context) {
            error_ = "no headless GL context: " + engine::HeadlessGLContext::lastError();
            return false;
        }
        gl.renderer = new engine::GLRenderer();
    } else if (!gl.context->resize(options_.width, options_.height)) {
        error_ = "cannot resize the headless framebuffer: " + engine::HeadlessGLContext::lastError();
        return false;
    }
    gl.context->makeCurrent();
    engine::Renderer::setCurrent(gl.renderer);
    return true;
}

// Takes ownership at once, so an early return deletes the application. Once moved into app_ it
// stays there, even if run() fails, until stop().
bool HeadlessHost::start(engine::Application* app) {
    std::unique_ptr<engine::Application> owned(app);
    if (started_) {
        error_ = "already started";
        return false;
    }
    if (!owned) {
        error_ = "no application";
        return false;
    }
    if (!ensureContext()) return false;

    writableDir_ = options_.writableDir;
    if (writableDir_.empty()) {
        writableDir_ = makeTempDir();
        // Set only for a temporary folder that was really made; a folder named in the options is
        // never removed.
        ownsWritableDir_ = !writableDir_.empty();
    }
    configureFiles(resolveAssetsDir(options_.assetsDir), writableDir_, options_.language);

    if (options_.virtualClock) {
        clock_.reset(new engine::VirtualClock(options_.clockStart));
        // Clock, seeds and audio are in place before run(), so the application's start-up code
        // already meets them.
        engine::Clock::setCurrent(clock_.get());
    }
    if (options_.seedRandom) std::srand(options_.seed);
    if (options_.fixGameSeed) engine::setFixedRandomSeed(options_.seed);
    if (options_.recordAudio) audio_ = engine::RecordingAudio::install();

    Director* director = Director::getInstance();
    director->reset();
    director->setFrameKeeper(options_.partialFrames ? &keptFramebuffer() : nullptr);
    director->setFrameSize(float(options_.width), float(options_.height));
    // Until the application sets its own, the design size is the frame size.
    director->setDesignResolutionSize(float(options_.width), float(options_.height));

    app_ = std::move(owned);
    if (app_->run() != 0) {
        error_ = "applicationDidFinishLaunching returned false";
        return false;
    }
    started_ = true;
    return true;
}

void HeadlessHost::step() {
    // Time moves before the frame runs, so the frame sees its own time.
    if (clock_) clock_->advance(kFrameSeconds);
    Director* director = Director::getInstance();
    // In the background the loop is not animating, so such a step does not count as having made a
    // picture for capture().
    if (director->isAnimating()) drawn_ = true;
    sharedGL().context->makeCurrent();
    director->mainLoop(kFrameSeconds);
    // A window's buffer swap ends the frame's GL work; the surfaceless target has no
    // swap, and without a flush the driver keeps every frame's queued work (and the
    // vertex copies it made) without end.
    glFlush();
    // Counts steps, drawn or not, because recorded input is placed by step number.
    ++frameCount_;
    if (director->drewLastFrame()) ++drawnCount_;
    if (recorder_) recorder_->setFrame(frameCount_);
}

void HeadlessHost::setRecorder(ReplayRecorder* recorder) {
    recorder_ = recorder;
    // Input may come before the next step, so the recorder learns the current frame right away.
    if (recorder_) recorder_->setFrame(frameCount_);
}

void HeadlessHost::frames(int count) {
    if (!started_) return;
    for (int i = 0; i < count; ++i) step();
}

void HeadlessHost::wait(double seconds) {
    if (seconds <= 0) return;
    // Rounded to the nearest frame: 0.51 s is 30.6, so 31 frames, while 0.005 s is 0.3 and steps
    // none.
    frames(static_cast<int>(std::lround(seconds * 60.0)));
}

// Down and up fall in the same frame; no step runs between them.
void HeadlessHost::tap(float x, float y) {
    touchDown(x, y);
    touchUp(x, y);
}

// Coordinates are in design space, for the recorder and the dispatcher alike; the id tells fingers
// apart.
void HeadlessHost::touchDown(float x, float y, int id) {
    if (!started_) return;
    if (recorder_) recorder_->touch(ReplayEvent::Kind::Down, id, x, y);
    Director::getInstance()->getTouchDispatcher()->touchBegan(id, Vec2(x, y));
}
void HeadlessHost::touchMove(float x, float y, int id) {
    if (!started_) return;
    if (recorder_) recorder_->touch(ReplayEvent::Kind::Move, id, x, y);
    Director::getInstance()->getTouchDispatcher()->touchMoved(id, Vec2(x, y));
}
void HeadlessHost::touchUp(float x, float y, int id) {
    if (!started_) return;
    if (recorder_) recorder_->touch(ReplayEvent::Kind::Up, id, x, y);
    Director::getInstance()->getTouchDispatcher()->touchEnded(id, Vec2(x, y));
}
void HeadlessHost::touchCancel(float x, float y, int id) {
    if (!started_) return;
    if (recorder_) recorder_->touch(ReplayEvent::Kind::Cancel, id, x, y);
    Director::getInstance()->getTouchDispatcher()->touchCancelled(id, Vec2(x, y));
}

// Taps the middle of the node's box in world space: a plain 100 x 40 node with its corner at (200,
// 300) is tapped at (250, 320). True means only that the node was found, not that it was visible
// or reacted.
bool HeadlessHost::tapNode(const std::string& tagPath) {
    Node* node = find(tagPath);
    if (!node) return false;
    const engine::Size size = node->getContentSize();
    engine::Rect box = engine::transformRect(engine::Rect(0, 0, size.width, size.height), node->nodeToWorldTransform());
    tap(box.getMidX(), box.getMidY());
    return true;
}

void HeadlessHost::back() {
    if (!started_) return;
    if (recorder_) recorder_->back();
    Director::getInstance()->dispatchBackKey();
}

void HeadlessHost::background() {
    if (!started_) return;
    if (recorder_) recorder_->background();
    enterBackground(app_.get());
}

void HeadlessHost::foreground() {
    if (!started_) return;
    if (recorder_) recorder_->foreground();
    enterForeground(app_.get());
}

bool HeadlessHost::resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (recorder_) recorder_->resize(width, height);
    // Stored first, because ensureContext() reads the size from the options.
    options_.width = width;
    options_.height = height;
    if (!ensureContext()) return false;
    Director::getInstance()->setFrameSize(float(width), float(height));
    // The old picture no longer fits, so the next capture() steps a frame first.
    drawn_ = false;
    return true;
}

// Simulates a lost GL context. Returns -1 when there is none or a new one cannot be made,
// otherwise what restoreGraphicsContext() reports.
int HeadlessHost::replaceContext() {
    SharedGL& gl = sharedGL();
    if (!gl.context) return -1;
    // Gone first, so the new context hands out the same small names again: a stale one
    // the engine kept would then show another picture, not fail quietly.
    delete gl.context;
    gl.context = engine::HeadlessGLContext::create(options_.width, options_.height).release();
    if (!gl.context) {
        error_ = "no headless GL context: " + engine::HeadlessGLContext::lastError();
        return -1;
    }
    gl.context->makeCurrent();
    const int failed = engine::restoreGraphicsContext();
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    Director::getInstance()->setGLDefaultValues();
    drawn_ = false;
    return failed;
}

engine::Image HeadlessHost::capture() {
    if (!sharedGL().context) return {};
    // This is a real step: it advances the virtual clock and the frame count, so a capture right
    // after start() or resize() costs one frame.
    if (!drawn_ && started_) step();
    return sharedGL().context->readPixels();
}

bool HeadlessHost::screenshot(const std::string& path) {
    engine::Image image = capture();
    if (image.rgba.empty()) {
        error_ = "nothing to save";
        return false;
    }
    if (!engine::writePNG(path, image)) {
        error_ = "cannot write " + path;
        return false;
    }
    return true;
}

// Design y points up while image rows run down. With viewport origin 0, scale 0.5 and height 568,
// (100, 200) becomes column 50 and, from 100 up, row 568 - 1 - 100 = 467.
Vec2 HeadlessHost::designToImagePixel(float x, float y) const {
    Director* director = Director::getInstance();
    const engine::Rect vp = director->getViewportPixels();
    const float scale = director->getDesignScale();
    const float px = std::floor(vp.origin.x + x * scale);
    const float pyUp = std::floor(vp.origin.y + y * scale);
    return Vec2(px, float(options_.height) - 1 - pyUp);
}

engine::Color4B HeadlessHost::pixelAtDesign(float x, float y) {
    engine::Image image = capture();
    const Vec2 p = designToImagePixel(x, y);
    const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
    // Outside the image, or with no image, the answer is transparent black, which a real pixel can
    // be too.
    if (image.rgba.empty() || px < 0 || py < 0 || px >= image.width || py >= image.height) return {0, 0, 0, 0};
    // Four bytes per pixel, row by row: column 10 of row 2 at width 320 starts at (2 * 320 + 10) *
    // 4 = 2600.
    const uint8_t* c = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
    return {c[0], c[1], c[2], c[3]};
}

engine::Scene* HeadlessHost::runningScene() const { return Director::getInstance()->getRunningScene(); }

// The path starts below the scene: its first part is matched against the scene's children.
Node* HeadlessHost::find(const std::string& tagPath) const {
    engine::Scene* scene = runningScene();
    return scene ? find(scene, tagPath) : nullptr;
}

Node* HeadlessHost::find(Node* from, const std::string& tagPath) const {
    return from ? match(from, splitPath(tagPath), 0) : nullptr;
}

Node* HeadlessHost::findTag(int tag) const {
    engine::Scene* scene = runningScene();
    return scene ? firstWithTag(scene, tag) : nullptr;
}

// Reads the first label at or under the node, so a button's tag is enough to get its caption. A
// missing node or label gives an empty string.
std::string HeadlessHost::labelText(const Node* node) {
    const engine::LabelBMFont* label = node ? firstLabel(node) : nullptr;
    return label ? label->getString() : std::string();
}

std::string HeadlessHost::labelText(const std::string& tagPath) const { return labelText(find(tagPath)); }

// A hidden ancestor makes this false, unlike the "hidden" mark in dumpTree().
bool HeadlessHost::isVisible(const Node* node) { return node && node->isVisibleWithAncestors(); }

bool HeadlessHost::isVisible(const std::string& tagPath) const { return isVisible(find(tagPath)); }

// Relative to the parent. A missing node gives the same result as one at the origin; use find() to
// tell them apart.
Vec2 HeadlessHost::position(const std::string& tagPath) const {
    const Node* node = find(tagPath);
    return node ? node->getPosition() : Vec2();
}

Vec2 HeadlessHost::worldPosition(const Node* node) {
    if (!node) return {};
    // A position is expressed in the parent's space, so the parent converts it; a root's position
    // is already in world space.
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

Vec2 HeadlessHost::worldPosition(const std::string& tagPath) const { return worldPosition(find(tagPath)); }

std::string HeadlessHost::dumpTree() const {
    std::ostringstream out;
    if (engine::Scene* scene = runningScene()) dump(scene, 0, out);
    return out.str();
}

}  // namespace hosts
