#include "engine/render/renderer.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"
#include "engine/render/accelerator_probe.h"
#include "engine/render/camera.h"
#include "engine/render/desktop_window.h"
#include "engine/render/native.h"
#include "engine/render/renderable.h"
#include "engine/render/world_pass.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

Renderer* gCurrent = nullptr;

std::uint64_t NextRendererId() {
    static std::uint64_t next = 0;
    return ++next;
}

// Impl has its own ToSdl for rectangles, which hides this one inside its methods; they therefore
// call it as engine::ToSdl.
SDL_Color ToSdl(Color c) {
    Color32 b = Color32::From(c);
    return {b.r, b.g, b.b, b.a};
}

bool IsWhite(Color32 c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

// Corners closer than this (in pixels) count as lying on one row or column: sprites on the
// field plane seen by an unrotated camera project to exact rectangles up to float rounding.
constexpr float kAxisTolerance = 0.05f;

// Damage is kept as at most this many rectangles; past it the two that grow least merge.
constexpr std::size_t kMaxDamageRects = 16;
// With more than this share of the screen damaged, the frame is simply drawn whole.
constexpr float kWholeFrameShare = 0.6f;
// How far ahead in the other frame's calls a call that differs looks for its match.
constexpr std::size_t kMatchLookahead = 32;

struct SortItem {
    int order;
    float depth;
    std::uint64_t sequence;
    Renderable* renderable;
};

struct OverlayPass {
    int token;
    int order;
    std::function<void(RenderContext&)> fn;
    bool removed;
};

// One drawing call of a frame, as recorded. A frame is rasterized only when its list differs
// from the list of the frame on screen, so everything that decides pixels is in here: the
// texture by identity and version (a pointer alone could be a new texture at an old address).
enum class CommandKind : std::uint8_t { Copy, Geometry, Fill, Clip, NoClip };

struct DrawCommand {
    CommandKind kind = CommandKind::Copy;
    bool flipX = false, flipY = false;
    // Drawn for an ambient renderer. Not part of what the call draws (left out of the
    // comparisons): only what a difference means for the frame loop.
    bool ambient = false;
    const Texture* texture = nullptr;  // null once the texture is gone (replay skips it)
    std::uint64_t uid = 0, version = 0;
    PixelRect source;
    float dst[4] = {0, 0, 0, 0};  // x, y, w, h in viewport pixels (y down); a clip's rectangle
    Color32 color;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;

    bool operator==(const DrawCommand& o) const {
        return kind == o.kind && flipX == o.flipX && flipY == o.flipY &&
               uid == o.uid &&
               version == o.version && source == o.source &&
               std::memcmp(dst, o.dst, sizeof dst) == 0 && color == o.color &&
               firstVertex == o.firstVertex && vertexCount == o.vertexCount &&
               firstIndex == o.firstIndex && indexCount == o.indexCount;
    }
};

struct FrameRecord {
    Letterbox letterbox;
    int outputW = 0, outputH = 0;
    Color32 background;
    std::vector<DrawCommand> commands;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void Clear() {
        commands.clear();
        vertices.clear();
        indices.clear();
    }
    // Whether command `a` of this frame draws exactly what command `b` of `o` draws (the clip
    // in force aside): same texture and version, places, tint and triangles.
    bool SameCall(std::size_t a, const FrameRecord& o, std::size_t b) const {
        const DrawCommand& x = commands[a];
        const DrawCommand& y = o.commands[b];
        if (x.kind != y.kind || x.flipX != y.flipX || x.flipY != y.flipY ||
            x.uid != y.uid ||
            x.version != y.version || !(x.source == y.source) ||
            std::memcmp(x.dst, y.dst, sizeof x.dst) != 0 || !(x.color == y.color) ||
            x.vertexCount != y.vertexCount || x.indexCount != y.indexCount) {
            return false;
        }
        if (x.uid != 0 && !x.texture) return false;  // gone: not drawn as before
        if (x.kind != CommandKind::Geometry) return true;
        return (x.vertexCount == 0 ||
                std::memcmp(vertices.data() + x.firstVertex, o.vertices.data() + y.firstVertex,
                            x.vertexCount * sizeof(SDL_Vertex)) == 0) &&
               std::equal(indices.begin() + x.firstIndex,
                          indices.begin() + x.firstIndex + x.indexCount,
                          o.indices.begin() + y.firstIndex);
    }
    bool SameAs(const FrameRecord& o) const {
        return letterbox == o.letterbox && outputW == o.outputW && outputH == o.outputH &&
               background == o.background && commands == o.commands &&
               indices == o.indices && vertices.size() == o.vertices.size() &&
               (vertices.empty() ||
                std::memcmp(vertices.data(), o.vertices.data(),
                            vertices.size() * sizeof(SDL_Vertex)) == 0);
    }
};

static_assert(sizeof(SDL_Vertex) == 20, "vertices are compared as bytes: no padding");

bool ContainsNoCase(std::string_view text, std::string_view word) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

}  // namespace

bool ParseRendererChoice(std::string_view text, RendererChoice& out) {
    auto is = [&](std::string_view word) {
        return text.size() == word.size() && ContainsNoCase(text, word);
    };
    if (is("auto")) {
        out = RendererChoice::Auto;
    } else if (is("software")) {
        out = RendererChoice::Software;
    } else if (is("accelerated") || is("opengl") || is("gpu")) {
        out = RendererChoice::Accelerated;
    } else {
        return false;
    }
    return true;
}

// A 1920 x 1080 output with a 540:960 aspect gives 1920 * 960 > 1080 * 540, so the height limits:
// 1080 high, 607.5 rounded to 608 wide, x = (1920 - 608) / 2 = 656 and y = 0. Equal products take
// the else branch, where the box fills the output.
Letterbox Letterbox::Fit(int outputW, int outputH, int aspectW, int aspectH) {
    if (outputW <= 0 || outputH <= 0 || aspectW <= 0 || aspectH <= 0) return {};
    Letterbox box;
    // Integer cross-multiplication decides the limiting side exactly.
    if (static_cast<long long>(outputW) * aspectH > static_cast<long long>(outputH) * aspectW) {
        box.height = outputH;
        box.width = static_cast<int>(std::lround(static_cast<double>(outputH) * aspectW / aspectH));
    } else {
        box.width = outputW;
        box.height =
            static_cast<int>(std::lround(static_cast<double>(outputW) * aspectH / aspectW));
    }
    // A very narrow aspect can round to 0, but an empty box means nothing to draw, so a real
    // output keeps at least one pixel each way.
    box.width = std::max(1, std::min(box.width, outputW));
    box.height = std::max(1, std::min(box.height, outputH));
    box.x = (outputW - box.width) / 2;
    box.y = (outputH - box.height) / 2;
    return box;
}

// With y = 0 and height = 1080, output row 0 becomes 1080 and row 1080 becomes 0.
Vec2 Letterbox::OutputToScreen(float outputX, float outputY) const {
    return {outputX - static_cast<float>(x),
            static_cast<float>(height) - (outputY - static_cast<float>(y))};
}

// The pixels a drawing call may touch (inside its clip and the game area, a pixel to spare
// for filtering) and the clip in force for it.
struct CallReach {
    SDL_Rect reach{0, 0, 0, 0};
    SDL_Rect clip{0, 0, 0, 0};
    bool clipped = false;
    bool SameClip(const CallReach& o) const {
        return clipped == o.clipped &&
               (!clipped || (clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w &&
                             clip.h == o.clip.h));
    }
};

struct Renderer::Impl {
    RendererConfig config;
    std::uint64_t id = NextRendererId();
    SDL_Window* window = nullptr;
    // Full screen without a window manager that does it: the window, borderless, covers the
    // display, and goes back to `windowedRect` after.
    bool coveringDisplay = false;
    SDL_Rect windowedRect{};
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    bool headless = true;
    std::string windowProblem;
    bool software = true;
    bool videoInit = false;
    bool ttfInit = false;
    bool vsync = false;
    int targetFps = 60;
    std::uint32_t textureFormat = SDL_PIXELFORMAT_RGBA32;
    std::string backendName = "none";
    Letterbox letterbox;
    int outputW = 0, outputH = 0;

    Renderer* self = nullptr;
    std::vector<OverlayPass> overlays;  // sorted by order, then by token
    std::vector<OverlayPass> pendingOverlays;
    int nextOverlay = 0;
    bool runningOverlays = false;
    std::function<Vec3(const SceneObject&)> drawOffset;

    RenderStats stats;
    TintCache tints;
    std::vector<SortItem> items;

    bool drewFrame = false;
    // Only compared with the current scene in Capture, never followed, since that scene may be
    // gone by then.
    Scene* lastScene = nullptr;
    std::uint64_t lastSceneId = 0;

    // The frame being recorded and the one on screen.
    FrameRecord recording, shown;
    bool recordingNow = false;
    std::thread::id recordingThread;
    bool recordingClipped = false;  // a clip is in force for the next recorded call
    bool shownValid = false;
    bool presented = false;
    // Every call that differs between the last frame and the one before it is ambient (set
    // where the two were compared call by call).
    bool changedOnlyAmbient = false;
    // The software renderer keeps the frame on screen in `canvas` (the game area's size): a
    // changed frame is drawn again only where its calls differ from the frame there, and the
    // canvas is copied to the output. `canvasValid`: it holds `shown`, pixel for pixel.
    SDL_Texture* canvas = nullptr;
    int canvasW = 0, canvasH = 0;
    bool canvasValid = false;
    // The window's surface holds the canvas as last presented (so a frame may update parts).
    bool shownOnWindow = false;
    std::vector<SDL_Rect> presentRects;  // output pixels to show, unless `presentWhole`
    bool presentWhole = true;
    std::vector<SDL_Rect> damage;
    // Per call of the frame drawn and of the frame on screen: what it may touch.
    std::vector<CallReach> reachNew, reachShown;
    // Why the window uses the renderer it does, for the one line that says so.
    std::string choiceReason;
    // The choice came from the last launch's probe answer; this launch's is still to come.
    bool probeFromMemory = false;
    bool acceleratedChosen = false;
    // This launch's probe answer, until taken (TakeProbeAnswer).
    std::optional<std::string> probeAnswer;

    bool CreateWindowed();
    void CreateHeadless();
    void RefreshOutputSize();
    // Full screen on or off, by the desktop's window manager where it carries the request
    // out, else by a borderless window over the whole display.
    bool ApplyFullscreen(bool on);
    bool CoverDisplay(bool on);
    bool IsFullscreen() const {
        return window && (coveringDisplay || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN));
    }
    // Records the frame; rasterizes it unless it matches the one on screen (or `force`).
    // Returns whether it rasterized.
    bool RenderFrame(Scene& scene, bool force);
    void Replay(Renderer& owner, const FrameRecord& frame);
    // Replays command `i` of `frame` (a copy, triangles or a fill) into the current target.
    void ReplayCall(Renderer& owner, const FrameRecord& frame, std::size_t i);
    // Draws `frame` into the canvas, only where it differs from the canvas when that holds the
    // frame on screen; false when there is no canvas (the caller draws the frame whole).
    bool DrawIntoCanvas(Renderer& owner, const FrameRecord& frame);
    // Where `frame` and `shown` differ, as rectangles in `damage`.
    void FindDamage(const FrameRecord& frame);
    void AddDamage(SDL_Rect r);
    void AddCallDamage(const FrameRecord& frame, std::size_t i, const CallReach& at);
    // Draws every call of `frame` that reaches `area`, clipped to it, over the background.
    void Redraw(Renderer& owner, const FrameRecord& frame, const SDL_Rect& area);
    void DropCanvas() {
        if (canvas) SDL_DestroyTexture(canvas);
        canvas = nullptr;
        canvasValid = false;
    }
    void DrawWorld(Scene& scene, const Camera& camera);
    void RunOverlays();
    void InsertOverlay(OverlayPass pass) {
        auto at = std::upper_bound(overlays.begin(), overlays.end(), pass.order,
                                   [](int o, const OverlayPass& p) { return o < p.order; });
        overlays.insert(at, std::move(pass));
    }

    SDL_FRect ToSdl(const ScreenRect& r) const {
        return {r.x, static_cast<float>(letterbox.height) - r.y - r.height, r.width, r.height};
    }
    // `dst` in SDL viewport coordinates (y down). Recorded; ReplayCopy draws it.
    void DrawTexturedRect(Renderer& owner, const Texture& texture, const PixelRect& src,
                          SDL_FRect dst, Color32 tint, bool flipX, bool flipY);
    void ReplayCopy(Renderer& owner, const Texture& texture, const PixelRect& src, SDL_FRect dst,
                    Color32 tint, bool flipX, bool flipY);
    // A sprite stretched past what the tint cache holds (the field's backdrop) is resampled
    // by SDL into a scratch picture of its whole size at every copy, however little of it is
    // drawn. It is kept resampled here, by SDL the same way, and its visible part copied 1:1
    // with the tint: the same pixels (SDL resamples, then tints while blending), wherever
    // the sprite stands (a shaking field moves it, not its size).
    // A sprite of one colour throughout (a shade over the screen, stretched far past it) is
    // that colour at any size: its copy is made at the game area's size and serves every
    // size it is drawn at, whatever part of it shows.
    struct ScaledCopy {
        std::uint64_t uid = 0, version = 0;
        PixelRect source;
        int w = 0, h = 0;  // the size it is drawn at, which `texture` holds
        bool uniform = false;  // one colour: `texture` is w × h of it, any part serves
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
    };
    // Past this many bytes a stretched sprite is left to SDL's own stretch.
    static constexpr long long kMaxScaledCopyBytes = 8LL << 20;
    // Stretched sprites seen last frame without a copy: one is made only for a size that
    // holds from one frame to the next (a growing ring changes size every frame).
    struct ScaledKey {
        std::uint64_t uid = 0, version = 0;
        PixelRect source;
        int w = 0, h = 0;
        bool operator==(const ScaledKey&) const = default;
    };
    std::vector<ScaledKey> scaledSeen, scaledSeenNext;
    std::vector<ScaledCopy> scaledCopies;
    std::uint64_t replayFrame = 0;
    static bool TakesScaledCopy(const DrawCommand& c, const TintCache& tints);
    // Makes the copies `frame` needs that are missing and lets go of those it no longer uses.
    void PrepareScaledCopies(Renderer& owner, const FrameRecord& frame);
    const ScaledCopy* FindScaledCopy(const Texture& texture, const PixelRect& src, int w,
                                     int h) const;
    // The size a copy of `texture` drawn at w × h is made at.
    void ScaledCopySize(const Texture& texture, int& w, int& h) const {
        if (!texture.Uniform()) return;
        w = letterbox.width;
        h = letterbox.height;
    }
    void DropScaledCopies() {
        for (ScaledCopy& s : scaledCopies) {
            if (s.texture) SDL_DestroyTexture(s.texture);
        }
        scaledCopies.clear();
    }
    void RecordFill(SDL_FRect rect, Color32 color);
    void RecordClip(const SDL_Rect* clip);
    void Geometry(Renderer& owner, const Texture* texture, std::span<const ScreenVertex> vertices,
                  std::span<const int> indices);
    Image ReadPixels(const SDL_Rect& rect);
};

bool Renderer::Impl::CreateWindowed() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        windowProblem = std::string("no video: ") + SDL_GetError();
        Debug::LogWarningf("Renderer: no video (%s); drawing offscreen", SDL_GetError());
        return false;
    }
    videoInit = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        windowProblem = std::string("the video driver '") + driver + "' has no display";
        Debug::Logf("Renderer: video driver '%s' has no display; drawing offscreen", driver);
        return false;
    }
    // A window to start in full screen opens hidden: whether the desktop or the window
    // itself makes it full screen is known only once it exists, and it shows already so.
    Uint32 flags = (config.fullscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) |
                   SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const std::string& title =
        config.title.empty() ? Application::Identity().name : config.title;
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              config.width, config.height, flags);
    if (!window) {
        windowProblem = std::string("cannot open a window: ") + SDL_GetError();
        Debug::LogWarningf("Renderer: cannot open a window (%s); drawing offscreen",
                           SDL_GetError());
        return false;
    }
    if (config.fullscreen) {
        ApplyFullscreen(true);
        SDL_ShowWindow(window);
    }
    RendererChoice choice = config.choice;
    if (const char* asked = Application::IdentityEnv("RENDERER"); asked && *asked) {
        RendererChoice parsed;
        if (ParseRendererChoice(asked, parsed)) {
            choice = parsed;
        } else {
            Debug::LogWarningf(
                "Renderer: %s_RENDERER=%s is not auto, software or accelerated; ignored",
                Application::Identity().environmentPrefix.c_str(), asked);
        }
    }
    bool accelerated = false;
    switch (choice) {
        case RendererChoice::Software:
            choiceReason = "software asked for";
            break;
        case RendererChoice::Accelerated:
            accelerated = true;
            choiceReason = "accelerated asked for";
            break;
        case RendererChoice::Auto: {
            // The probe takes a few tenths of a second to answer; the last launch's answer
            // stands in for it unless this one has come already.
            AcceleratorProbe probe;
            if (config.rememberedGlRenderer) engine::StartAcceleratorProbe();
            if (config.rememberedGlRenderer && !PollAcceleratorProbe(probe)) {
                probeFromMemory = true;
                probe.glRenderer = *config.rememberedGlRenderer;
                probe.ok = !probe.glRenderer.empty();
                if (!probe.ok) probe.failure = "OpenGL made no context at the last launch";
            } else {
                if (!config.rememberedGlRenderer) probe = FinishAcceleratorProbe();
                probeAnswer = probe.ok ? probe.glRenderer : std::string();
            }
            const char* when = probeFromMemory ? " at the last launch" : "";
            if (!probe.ok) {
                choiceReason = probe.failure;
            } else if (IsSoftwareRasterizer(probe.glRenderer)) {
                choiceReason = (probeFromMemory ? "OpenGL was " : "OpenGL is ") + probe.glRenderer +
                               when + ", a software rasterizer";
            } else {
                accelerated = true;
                choiceReason = "OpenGL on " + probe.glRenderer + when;
            }
            acceleratedChosen = accelerated;
            break;
        }
    }
    if (accelerated) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED;
        if (config.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
        renderer = SDL_CreateRenderer(window, -1, rflags);
        if (!renderer) {
            choiceReason += std::string("; no accelerated renderer: ") + SDL_GetError();
        }
    }
    if (!renderer) {
        // Left alone, SDL backs a window's surface with an OpenGL texture where it guesses
        // OpenGL is fast: exactly what this choice avoids.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        windowProblem = std::string("no renderer for the window: ") + SDL_GetError();
        Debug::LogWarningf("Renderer: no window renderer (%s); drawing offscreen", SDL_GetError());
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    backendName = info.name ? info.name : "unknown";
    if (software) {
        // Textures in the window surface's layout keep every blit a same-format blend.
        Uint32 wf = SDL_GetWindowPixelFormat(window);
        textureFormat = (wf == SDL_PIXELFORMAT_RGB888 || wf == SDL_PIXELFORMAT_ARGB8888)
                            ? SDL_PIXELFORMAT_ARGB8888
                            : SDL_PIXELFORMAT_RGBA32;
    } else {
        textureFormat = SDL_PIXELFORMAT_ARGB8888;
        if (info.num_texture_formats > 0) textureFormat = info.texture_formats[0];
        if (SDL_ISPIXELFORMAT_FOURCC(textureFormat) || !SDL_ISPIXELFORMAT_ALPHA(textureFormat)) {
            textureFormat = SDL_PIXELFORMAT_ARGB8888;
        }
    }
    // The software renderer cannot wait for the display: the frame loop paces it.
    vsync = config.vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    headless = false;
    return true;
}

// The surface has the configured size, so Letterbox::Fit fills it and there are no bars. Surface
// and textures share RGBA32, so blits need no format conversion.
void Renderer::Impl::CreateHeadless() {
    headless = true;
    software = true;
    textureFormat = SDL_PIXELFORMAT_RGBA32;
    surface =
        SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Debug::LogErrorf(
            "Renderer: cannot create the offscreen renderer: %s; nothing will be drawn",
            SDL_GetError());
        return;
    }
    backendName = "software";
}

// An unchanged size returns early unless the box is still empty. Without a renderer the size is 0
// x 0, which makes Fit return an empty box.
void Renderer::Impl::RefreshOutputSize() {
    int w = 0, h = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w == outputW && h == outputH && letterbox.width > 0) return;
    outputW = w;
    outputH = h;
    letterbox = Letterbox::Fit(w, h, config.width, config.height);
}

Renderer::Renderer(RendererConfig config) : impl_(std::make_unique<Impl>()) {
    if (config.width < 1 || config.height < 1 || config.width > Image::kMaxSide ||
        config.height > Image::kMaxSide) {
        Debug::LogWarningf("Renderer: screen size %d x %d is not usable; using 540 x 960",
                           config.width, config.height);
        config.width = 540;
        config.height = 960;
    }
    impl_->config = std::move(config);
    impl_->self = this;
    if (gCurrent) Debug::LogWarning("Renderer: a second renderer replaces the live one");
    gCurrent = this;

    // The UI draws text through SDL_ttf; its init is counted, so pairing it with this
    // renderer's lifetime is safe next to other users.
    if (TTF_Init() == 0) {
        impl_->ttfInit = true;
    } else {
        Debug::LogErrorf("Renderer: SDL_ttf unavailable: %s", TTF_GetError());
    }
    if (impl_->config.headless || !impl_->CreateWindowed()) impl_->CreateHeadless();
    impl_->RefreshOutputSize();
    const std::string why =
        impl_->choiceReason.empty() ? std::string() : " (" + impl_->choiceReason + ")";
    Debug::Logf("Renderer: %s%s, %s, game area %d x %d", impl_->backendName.c_str(), why.c_str(),
                impl_->headless ? "offscreen" : "window", impl_->letterbox.width,
                impl_->letterbox.height);
}

Renderer::~Renderer() {
    impl_->tints.Clear();
    impl_->DropCanvas();
    impl_->DropScaledCopies();
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (impl_->ttfInit) TTF_Quit();
    if (gCurrent == this) gCurrent = nullptr;
}

Renderer* Renderer::Current() {
    return gCurrent;
}

std::optional<std::string> Renderer::TakeProbeAnswer() {
    Impl& m = *impl_;
    if (m.probeFromMemory) {
        AcceleratorProbe probe;
        if (!PollAcceleratorProbe(probe)) return std::nullopt;
        m.probeFromMemory = false;
        const bool accelerate = probe.ok && !IsSoftwareRasterizer(probe.glRenderer);
        if (accelerate != m.acceleratedChosen) {
            Debug::Logf("Renderer: OpenGL is %s now; the next launch draws with the %s renderer",
                        probe.ok ? probe.glRenderer.c_str() : "unable to make a context",
                        accelerate ? "accelerated" : "software");
        }
        return probe.ok ? probe.glRenderer : std::string();
    }
    return std::exchange(m.probeAnswer, std::nullopt);
}
void Renderer::StartAcceleratorProbe() {
    // Only worth a process where a window will open and nobody has chosen already.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        return;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
    RendererChoice asked;
    const char* env = Application::IdentityEnv("RENDERER");
    if (env && ParseRendererChoice(env, asked) && asked != RendererChoice::Auto) return;
    engine::StartAcceleratorProbe();
}
bool Renderer::Presented() const {
    return impl_->presented;
}
bool Renderer::PresentedOnlyAmbient() const {
    return impl_->presented && impl_->changedOnlyAmbient;
}
void Renderer::Invalidate() {
    impl_->shownValid = false;
    impl_->canvasValid = false;
    impl_->shownOnWindow = false;
}

void NoteTextureGone(const Texture& texture) {
    Renderer* r = Renderer::Current();
    if (!r) return;
    r->ForgetTexture(texture);
}
std::uint64_t Renderer::Id() const {
    return impl_->id;
}
bool Renderer::Headless() const {
    return impl_->headless;
}

const std::string& Renderer::WindowProblem() const {
    return impl_->windowProblem;
}
const char* Renderer::BackendName() const {
    return impl_->backendName.c_str();
}
bool Renderer::Software() const {
    return impl_->software;
}
int Renderer::ScreenWidth() const {
    return impl_->letterbox.width;
}
int Renderer::ScreenHeight() const {
    return impl_->letterbox.height;
}
Letterbox Renderer::GetLetterbox() const {
    return impl_->letterbox;
}
SDL_Renderer* Renderer::NativeRenderer() const {
    return impl_->renderer;
}
std::uint32_t Renderer::NativeTextureFormat() const {
    return impl_->textureFormat;
}
const RenderStats& Renderer::LastFrameStats() const {
    return impl_->stats;
}

Vec2 Renderer::WindowToScreen(int x, int y) const {
    float px = static_cast<float>(x), py = static_cast<float>(y);
    if (impl_->window) {
        // Window coordinates are in points; the drawable may have more pixels (HiDPI).
        int ww = 0, wh = 0;
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        if (ww > 0 && wh > 0) {
            // A 540-point window with a 1080-pixel drawable doubles px, so window position 100
            // becomes pixel 200 before the bars are taken off.
            px *= static_cast<float>(impl_->outputW) / static_cast<float>(ww);
            py *= static_cast<float>(impl_->outputH) / static_cast<float>(wh);
        }
    }
    return impl_->letterbox.OutputToScreen(px, py);
}

void Renderer::OnWindowResized() {
    impl_->RefreshOutputSize();
}

bool Renderer::Impl::ApplyFullscreen(bool on) {
    if (!window) return !on;
    if (IsFullscreen() == on) return true;
    if (coveringDisplay) return CoverDisplay(false);
    // Without a window manager that takes the request, SDL's full screen leaves the window
    // as it is while drawing for the whole display into it.
    if (on && !DesktopHonoursFullscreen(window)) return CoverDisplay(true);
    // The desktop's own resolution: no mode switch, and the game area stays at real pixels.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarningf("Renderer: cannot %s full screen: %s", on ? "go" : "leave",
                           SDL_GetError());
        return false;
    }
    return IsFullscreen() == on;
}

bool Renderer::Impl::CoverDisplay(bool on) {
    if (!on) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowedRect.w, windowedRect.h);
        SDL_SetWindowPosition(window, windowedRect.x, windowedRect.y);
        coveringDisplay = false;
        return true;
    }
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0 || bounds.w <= 0 ||
        bounds.h <= 0) {
        Debug::LogWarningf("Renderer: cannot go full screen: no display size (%s)",
                           SDL_GetError());
        return false;
    }
    SDL_GetWindowPosition(window, &windowedRect.x, &windowedRect.y);
    SDL_GetWindowSize(window, &windowedRect.w, &windowedRect.h);
    Debug::Log("Renderer: no window manager carries out full screen here; the window covers "
               "the display instead");
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    coveringDisplay = true;
    return true;
}

bool Renderer::SetFullscreen(bool on) {
    const bool done = impl_->ApplyFullscreen(on);
    impl_->RefreshOutputSize();
    Invalidate();
    return done && Fullscreen() == on;
}

bool Renderer::Fullscreen() const {
    return impl_->IsFullscreen();
}

void Renderer::SetVSync(bool on) {
    impl_->vsync = on;
    if (impl_->headless || !impl_->renderer) return;
    if (on && impl_->software) {
        impl_->vsync = false;  // nothing to wait for: the frame loop paces the software renderer
        return;
    }
    if (SDL_RenderSetVSync(impl_->renderer, on ? 1 : 0) != 0) {
        Debug::LogWarningf("Renderer: cannot turn vsync %s: %s", on ? "on" : "off", SDL_GetError());
        if (on) impl_->vsync = false;
    }
}

bool Renderer::VSync() const {
    return impl_->vsync;
}

void Renderer::SetTargetFrameRate(int fps) {
    impl_->targetFps = std::min(fps, 1000);
}
int Renderer::TargetFrameRate() const {
    return impl_->targetFps;
}

int Renderer::AddOverlayPass(std::function<void(RenderContext&)> pass, int order) {
    int token = ++impl_->nextOverlay;
    OverlayPass added{token, order, std::move(pass), false};
    // A pass added while the passes run waits for the next frame: inserting now could move
    // the function that is executing.
    if (impl_->runningOverlays) {
        impl_->pendingOverlays.push_back(std::move(added));
    } else {
        impl_->InsertOverlay(std::move(added));
    }
    return token;
}

// Called between frames, this leaves the entry and what its function captured alive until the next
// RunOverlays.
void Renderer::RemoveOverlayPass(int token) {
    // Marked only: the pass may be the one running; Draw erases marked passes after the loop.
    for (auto& p : impl_->overlays) {
        if (p.token == token) p.removed = true;
    }
    std::erase_if(impl_->pendingOverlays,
                  [token](const OverlayPass& p) { return p.token == token; });
}

void Renderer::SetDrawOffsetProvider(std::function<Vec3(const SceneObject&)> provider) {
    impl_->drawOffset = std::move(provider);
}

Vec3 Renderer::DrawOffset(const SceneObject& object) const {
    return impl_->drawOffset ? impl_->drawOffset(object) : Vec3{};
}

void Renderer::Draw(Scene& scene) {
    impl_->presented = false;
    if (!impl_->renderer) return;
    impl_->RefreshOutputSize();
    if (!impl_->RenderFrame(scene, false)) return;
    impl_->presented = true;
    if (impl_->headless) {
        SDL_RenderFlush(impl_->renderer);
    } else if (!impl_->presentWhole) {
        // What SDL's software renderer does to present, for the changed places only (the
        // window system is sent a fraction of the picture).
        SDL_RenderFlush(impl_->renderer);
        if (!impl_->presentRects.empty() &&
            SDL_UpdateWindowSurfaceRects(impl_->window, impl_->presentRects.data(),
                                         static_cast<int>(impl_->presentRects.size())) != 0) {
            impl_->shownOnWindow = false;  // shown whole next time
            SDL_RenderPresent(impl_->renderer);
        }
    } else {
        SDL_RenderPresent(impl_->renderer);
    }
}

void Renderer::ForgetTexture(const Texture& texture) {
    Impl& m = *impl_;
    if (!m.recordingNow || m.recordingThread != std::this_thread::get_id()) return;
    for (DrawCommand& c : m.recording.commands) {
        if (c.texture == &texture) c.texture = nullptr;
    }
}

bool Renderer::Impl::RenderFrame(Scene& scene, bool force) {
    stats = RenderStats{};
    changedOnlyAmbient = false;
    drewFrame = true;
    lastScene = &scene;
    lastSceneId = scene.Id();

    recording.Clear();
    recordingClipped = false;
    recording.letterbox = letterbox;
    recording.outputW = outputW;
    recording.outputH = outputH;
    Camera* camera = Camera::MainIn(scene);
    recording.background = Color32::From(camera ? camera->BackgroundColor() : Color::Black());
    recording.background.a = 255;
    if (letterbox.width > 0 && letterbox.height > 0) {
        recordingNow = true;
        recordingThread = std::this_thread::get_id();
        if (camera) DrawWorld(scene, *camera);
        RunOverlays();
        recordingNow = false;
    }
    const bool same = shownValid && recording.SameAs(shown);
    if (same && !force) {
        stats.skipped = true;
        stats.tintCacheEntries = tints.Entries();
        stats.tintCacheBytes = tints.Bytes();
        return false;
    }
    Replay(*self, recording);
    std::swap(recording, shown);
    // A texture gone during the frame left a hole in the picture: it is not the frame asked
    // for, so the next one is drawn whatever it records.
    // Likewise a frame drawn with copies the tint cache put off: they look a little different
    // once made.
    shownValid = !tints.Deferred() &&
                 std::none_of(shown.commands.begin(), shown.commands.end(), [](const DrawCommand& c) {
                     return c.kind != CommandKind::Fill && c.kind != CommandKind::Clip &&
                            c.kind != CommandKind::NoClip && c.uid != 0 && !c.texture;
                 });
    stats.tintCacheEntries = tints.Entries();
    stats.tintCacheBytes = tints.Bytes();
    return true;
}

namespace {

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

long long Area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

// The pixels each drawing call of `frame` may touch, inside its clip and the game area, with
// a pixel to spare for filtering; and the clip in force at each call.
void Reach(const FrameRecord& frame, std::vector<CallReach>& reach) {
    const SDL_Rect screen{0, 0, frame.letterbox.width, frame.letterbox.height};
    // Grown with room to spare, as the frame's own lists are: a steady frame allocates nothing.
    if (reach.capacity() < frame.commands.size()) reach.reserve(frame.commands.size() * 2);
    reach.assign(frame.commands.size(), CallReach{});
    SDL_Rect clip = screen;
    bool clipped = false;
    auto span = [](float lo, float hi, int& start, int& size) {
        start = static_cast<int>(std::floor(lo)) - 1;
        size = static_cast<int>(std::ceil(hi)) + 1 - start;
    };
    for (std::size_t i = 0; i < frame.commands.size(); ++i) {
        const DrawCommand& c = frame.commands[i];
        SDL_Rect r{0, 0, 0, 0};
        switch (c.kind) {
            case CommandKind::Clip:
                clip = Intersect(screen, {static_cast<int>(c.dst[0]), static_cast<int>(c.dst[1]),
                                          static_cast<int>(c.dst[2]), static_cast<int>(c.dst[3])});
                clipped = true;
                continue;
            case CommandKind::NoClip:
                clip = screen;
                clipped = false;
                continue;
            case CommandKind::Copy:
            case CommandKind::Fill:
                span(c.dst[0], c.dst[0] + c.dst[2], r.x, r.w);
                span(c.dst[1], c.dst[1] + c.dst[3], r.y, r.h);
                break;
            case CommandKind::Geometry: {
                if (c.vertexCount == 0) break;
                float x0 = frame.vertices[c.firstVertex].position.x, x1 = x0;
                float y0 = frame.vertices[c.firstVertex].position.y, y1 = y0;
                for (std::uint32_t k = 1; k < c.vertexCount; ++k) {
                    const SDL_FPoint& p = frame.vertices[c.firstVertex + k].position;
                    x0 = std::min(x0, p.x);
                    x1 = std::max(x1, p.x);
                    y0 = std::min(y0, p.y);
                    y1 = std::max(y1, p.y);
                }
                span(x0, x1, r.x, r.w);
                span(y0, y1, r.y, r.h);
                break;
            }
        }
        reach[i] = {Intersect(r, clip), clip, clipped};
    }
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool IsDrawing(const DrawCommand& c) {
    return c.kind != CommandKind::Clip && c.kind != CommandKind::NoClip;
}

// A difference in this call is a difference in scenery only (a clip draws nothing itself).
bool Ambient(const DrawCommand& c) {
    return c.ambient || !IsDrawing(c);
}

}  // namespace

void Renderer::Impl::Replay(Renderer& owner, const FrameRecord& frame) {
    tints.BeginFrame();
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    const Letterbox& box = frame.letterbox;
    const bool bars = box.x != 0 || box.y != 0 || box.width != outputW || box.height != outputH;
    // A window drawn by software keeps its pixels between frames: a frame that changed in
    // places is copied out and shown only there.
    const bool onWindowBefore = !headless && window && software && canvasValid && shownOnWindow;
    presentRects.clear();
    presentWhole = true;
    if (software && box.width > 0 && box.height > 0 && DrawIntoCanvas(owner, frame)) {
        const SDL_Rect whole{0, 0, box.width, box.height};
        const bool partly = onWindowBefore && !(damage.size() == 1 && SameRect(damage[0], whole));
        if (partly) {
            for (const SDL_Rect& d : damage) {
                const SDL_Rect r = Intersect(d, whole);
                if (r.w <= 0 || r.h <= 0) continue;
                const SDL_Rect out{r.x + box.x, r.y + box.y, r.w, r.h};
                SDL_RenderCopy(renderer, canvas, &r, &out);
                presentRects.push_back(out);
            }
            presentWhole = false;
        } else {
            if (bars) {
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
            }
            SDL_Rect area{box.x, box.y, box.width, box.height};
            SDL_RenderSetViewport(renderer, &area);
            SDL_RenderCopy(renderer, canvas, nullptr, nullptr);
            SDL_RenderSetViewport(renderer, nullptr);
        }
        shownOnWindow = true;
        return;
    }
    shownOnWindow = false;
    // Drawn whole, but what changed still tells the frame loop whether scenery alone moved.
    if (shownValid && shown.letterbox == frame.letterbox && shown.background == frame.background) {
        Reach(frame, reachNew);
        damage.clear();
        damage.reserve(kMaxDamageRects + 1);
        FindDamage(frame);
    }
    if (bars || box.width <= 0 || box.height <= 0) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    if (box.width <= 0 || box.height <= 0) return;  // minimised
    SDL_Rect area{box.x, box.y, box.width, box.height};
    SDL_RenderSetViewport(renderer, &area);
    const Color32 bg = frame.background;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer, nullptr);
    for (std::size_t i = 0; i < frame.commands.size(); ++i) {
        const DrawCommand& c = frame.commands[i];
        if (c.kind == CommandKind::Clip) {
            SDL_Rect r{static_cast<int>(c.dst[0]), static_cast<int>(c.dst[1]),
                       static_cast<int>(c.dst[2]), static_cast<int>(c.dst[3])};
            SDL_RenderSetClipRect(renderer, &r);
        } else if (c.kind == CommandKind::NoClip) {
            SDL_RenderSetClipRect(renderer, nullptr);
        } else {
            ReplayCall(owner, frame, i);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderSetViewport(renderer, nullptr);
}


void Renderer::Impl::AddDamage(SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    // Rectangles may overlap (an overlap is drawn twice, which is still right): merging every
    // overlap would turn a thin sloping strip back into its whole bounding box.
    for (const SDL_Rect& d : damage) {
        if (SameRect(Union(d, r), d)) return;  // already inside
    }
    std::erase_if(damage, [&r](const SDL_Rect& d) { return SameRect(Union(d, r), r); });
    damage.push_back(r);
    while (damage.size() > kMaxDamageRects) {
        std::size_t bestA = 0, bestB = 1;
        long long bestGrowth = 0;
        bool found = false;
        for (std::size_t a = 0; a < damage.size(); ++a) {
            for (std::size_t b = a + 1; b < damage.size(); ++b) {
                const long long growth =
                    Area(Union(damage[a], damage[b])) - Area(damage[a]) - Area(damage[b]);
                if (!found || growth < bestGrowth) {
                    found = true;
                    bestGrowth = growth;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        const SDL_Rect merged = Union(damage[bestA], damage[bestB]);
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bestB));
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bestA));
        AddDamage(merged);
    }
}

void Renderer::Impl::AddCallDamage(const FrameRecord& frame, std::size_t i, const CallReach& at) {
    const DrawCommand& c = frame.commands[i];
    if (c.kind != CommandKind::Geometry || c.vertexCount < 3) {
        AddDamage(at.reach);
        return;
    }
    // A strip (a rope, a wave) damages the places of its triangles, not its bounding box.
    const SDL_Rect limit = at.clipped ? at.clip : SDL_Rect{0, 0, frame.letterbox.width,
                                                           frame.letterbox.height};
    const std::uint32_t corners = c.indexCount ? c.indexCount : c.vertexCount;
    for (std::uint32_t k = 0; k + 2 < corners; k += 3) {
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        for (std::uint32_t m = 0; m < 3; ++m) {
            const std::uint32_t v =
                c.indexCount ? static_cast<std::uint32_t>(frame.indices[c.firstIndex + k + m]) : k + m;
            const SDL_FPoint& p = frame.vertices[c.firstVertex + v].position;
            x0 = m == 0 ? p.x : std::min(x0, p.x);
            x1 = m == 0 ? p.x : std::max(x1, p.x);
            y0 = m == 0 ? p.y : std::min(y0, p.y);
            y1 = m == 0 ? p.y : std::max(y1, p.y);
        }
        const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
        const SDL_Rect r{left, top, static_cast<int>(std::ceil(x1)) + 1 - left,
                         static_cast<int>(std::ceil(y1)) + 1 - top};
        AddDamage(Intersect(r, limit));
    }
}

void Renderer::Impl::FindDamage(const FrameRecord& frame) {
    // Calls are paired in order (a common subsequence of both frames); a pixel that no
    // unpaired call reaches is reached by the same calls in the same order in both frames,
    // so it is already right on the canvas.
    Reach(shown, reachShown);
    auto same = [&](std::size_t a, std::size_t b) {
        return reachNew[a].SameClip(reachShown[b]) && frame.SameCall(a, shown, b);
    };
    const std::size_t na = frame.commands.size(), nb = shown.commands.size();
    std::size_t a = 0, b = 0;
    changedOnlyAmbient = true;
    auto skipA = [&](std::size_t& i) {
        AddCallDamage(frame, i, reachNew[i]);
        changedOnlyAmbient = changedOnlyAmbient && Ambient(frame.commands[i]);
        ++i;
    };
    auto skipB = [&](std::size_t& j) {
        AddCallDamage(shown, j, reachShown[j]);
        changedOnlyAmbient = changedOnlyAmbient && Ambient(shown.commands[j]);
        ++j;
    };
    while (a < na && b < nb) {
        if (!IsDrawing(frame.commands[a])) {
            ++a;
            continue;
        }
        if (!IsDrawing(shown.commands[b])) {
            ++b;
            continue;
        }
        if (same(a, b)) {
            ++a;
            ++b;
            continue;
        }
        // The nearest place where the two frames agree again: calls added or taken away.
        std::size_t added = 0, removed = 0;
        for (std::size_t d = 1; d <= kMatchLookahead; ++d) {
            if (b + d < nb && IsDrawing(shown.commands[b + d]) && same(a, b + d)) {
                removed = d;
                break;
            }
            if (a + d < na && IsDrawing(frame.commands[a + d]) && same(a + d, b)) {
                added = d;
                break;
            }
        }
        if (removed) {
            for (std::size_t k = 0; k < removed; ++k) skipB(b);
        } else if (added) {
            for (std::size_t k = 0; k < added; ++k) skipA(a);
        } else {
            skipA(a);
            skipB(b);
        }
    }
    while (a < na) skipA(a);
    while (b < nb) skipB(b);
}

bool Renderer::Impl::TakesScaledCopy(const DrawCommand& c, const TintCache& tints) {
    if (c.kind != CommandKind::Copy || !c.texture || c.flipX || c.flipY) return false;
    const int w = static_cast<int>(c.dst[2]), h = static_cast<int>(c.dst[3]);
    const bool stretched = w != c.source.width || h != c.source.height;
    return stretched && w > 0 && h > 0 && !tints.Holds(w, h);
}

void Renderer::Impl::PrepareScaledCopies(Renderer& owner, const FrameRecord& frame) {
    ++replayFrame;
    scaledSeenNext.reserve(16);
    const SDL_Rect screen{0, 0, frame.letterbox.width, frame.letterbox.height};
    for (const DrawCommand& c : frame.commands) {
        if (c.kind == CommandKind::Copy && c.texture) {
            tints.Touch(*c.texture, c.source, c.color, c.flipX, c.flipY,
                        static_cast<int>(c.dst[2]), static_cast<int>(c.dst[3]));
        }
        if (!TakesScaledCopy(c, tints)) continue;
        int w = static_cast<int>(c.dst[2]), h = static_cast<int>(c.dst[3]);
        if (const ScaledCopy* found = FindScaledCopy(*c.texture, c.source, w, h)) {
            const_cast<ScaledCopy*>(found)->lastFrame = replayFrame;
            continue;
        }
        const SDL_Rect dst{static_cast<int>(c.dst[0]), static_cast<int>(c.dst[1]), w, h};
        const bool uniform = c.texture->Uniform();
        ScaledCopySize(*c.texture, w, h);
        if (Area(Intersect(dst, screen)) <= 0 || w <= 0 || h <= 0 ||
            (!uniform && 4LL * w * h > kMaxScaledCopyBytes)) {
            continue;
        }
        // A size that changes every frame (a growing ring) would make a copy every frame; one
        // colour needs only one copy whatever its size.
        const ScaledKey key{c.uid, c.version, c.source, w, h};
        if (!uniform && std::find(scaledSeen.begin(), scaledSeen.end(), key) == scaledSeen.end()) {
            if (scaledSeenNext.size() < 16) scaledSeenNext.push_back(key);
            continue;
        }
        SDL_Texture* native = c.texture->Native(owner);
        if (!native) continue;
        SDL_Texture* made =
            SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!made) continue;
        if (SDL_SetRenderTarget(renderer, made) != 0) {
            SDL_DestroyTexture(made);
            continue;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(native, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(native, 255, 255, 255);
        SDL_SetTextureAlphaMod(native, 255);
        const SDL_Rect s{c.source.x, c.source.y, c.source.width, c.source.height};
        SDL_RenderCopy(renderer, native, &s, nullptr);
        SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        scaledCopies.push_back({c.uid, c.version, c.source, w, h, uniform, made, replayFrame});
    }
    std::swap(scaledSeen, scaledSeenNext);
    scaledSeenNext.clear();
    tints.EvictIdle();
    std::erase_if(scaledCopies, [this](const ScaledCopy& s) {
        if (s.lastFrame == replayFrame) return false;
        SDL_DestroyTexture(s.texture);
        return true;
    });
}

const Renderer::Impl::ScaledCopy* Renderer::Impl::FindScaledCopy(const Texture& texture,
                                                                 const PixelRect& src,
                                                                 int w, int h) const {
    for (const ScaledCopy& s : scaledCopies) {
        if (s.uid != texture.Uid() || s.version != texture.Version() || !(s.source == src)) {
            continue;
        }
        if (s.uniform ? s.w >= std::min(w, letterbox.width) && s.h >= std::min(h, letterbox.height)
                      : s.w == w && s.h == h) {
            return &s;
        }
    }
    return nullptr;
}

bool Renderer::Impl::DrawIntoCanvas(Renderer& owner, const FrameRecord& frame) {
    const Letterbox& box = frame.letterbox;
    if (!canvas || canvasW != box.width || canvasH != box.height) {
        DropCanvas();
        canvas = SDL_CreateTexture(renderer, textureFormat, SDL_TEXTUREACCESS_TARGET, box.width,
                                   box.height);
        if (!canvas) return false;
        canvasW = box.width;
        canvasH = box.height;
        SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
    }
    PrepareScaledCopies(owner, frame);
    if (SDL_SetRenderTarget(renderer, canvas) != 0) {
        DropCanvas();
        return false;
    }
    const SDL_Rect whole{0, 0, box.width, box.height};
    damage.clear();
    damage.reserve(kMaxDamageRects + 1);
    presentRects.reserve(kMaxDamageRects + 1);
    Reach(frame, reachNew);
    if (canvasValid && shownValid && shown.letterbox == frame.letterbox &&
        shown.background == frame.background) {
        FindDamage(frame);
        long long area = 0;
        for (const SDL_Rect& r : damage) area += Area(Intersect(r, whole));
        if (static_cast<float>(area) > kWholeFrameShare * static_cast<float>(Area(whole))) {
            damage.assign(1, whole);
        }
    } else {
        damage.assign(1, whole);
    }
    for (const SDL_Rect& r : damage) {
        const SDL_Rect area = Intersect(r, whole);
        if (area.w > 0 && area.h > 0) Redraw(owner, frame, area);
    }
    stats.redrawnRects = static_cast<int>(damage.size());
    for (const SDL_Rect& r : damage) stats.redrawnPixels += Area(Intersect(r, whole));
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    // Copies the tint cache could not make this frame were drawn modulated; once they exist
    // they draw a little differently, so the next frame is drawn whole again.
    canvasValid = !tints.Deferred();
    return true;
}

void Renderer::Impl::Redraw(Renderer& owner, const FrameRecord& frame, const SDL_Rect& area) {
    const Color32 bg = frame.background;
    SDL_RenderSetClipRect(renderer, &area);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer, &area);
    SDL_Rect current = area;
    for (std::size_t i = 0; i < frame.commands.size(); ++i) {
        if (!IsDrawing(frame.commands[i])) continue;
        const CallReach& at = reachNew[i];
        const SDL_Rect reach = Intersect(at.reach, area);
        if (reach.w <= 0 || reach.h <= 0) continue;
        const SDL_Rect clip = at.clipped ? Intersect(at.clip, area) : area;
        if (clip.w <= 0 || clip.h <= 0) continue;
        if (!SameRect(clip, current)) {
            SDL_RenderSetClipRect(renderer, &clip);
            current = clip;
        }
        ReplayCall(owner, frame, i);
    }
}

void Renderer::Impl::ReplayCall(Renderer& owner, const FrameRecord& frame, std::size_t i) {
    const DrawCommand& c = frame.commands[i];
    switch (c.kind) {
        case CommandKind::Copy:
            if (c.texture) {
                ReplayCopy(owner, *c.texture, c.source, {c.dst[0], c.dst[1], c.dst[2], c.dst[3]},
                           c.color, c.flipX, c.flipY);
            }
            break;
        case CommandKind::Geometry: {
            SDL_Texture* native = nullptr;
            if (c.uid != 0) {
                if (!c.texture) break;
                native = c.texture->Native(owner);
                if (!native) break;
                // Vertex colours carry the tint; a modulation left from a copy would apply
                // twice.
                SDL_SetTextureColorMod(native, 255, 255, 255);
                SDL_SetTextureAlphaMod(native, 255);
            } else {
                // Untextured triangles take the renderer's draw mode, which the background
                // fill leaves off: their vertex alpha (a translucent rope, a faded strip)
                // must blend whatever was drawn before them.
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            }
            SDL_RenderGeometry(renderer, native, frame.vertices.data() + c.firstVertex,
                               static_cast<int>(c.vertexCount),
                               c.indexCount ? frame.indices.data() + c.firstIndex : nullptr,
                               static_cast<int>(c.indexCount));
            break;
        }
        case CommandKind::Fill: {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_FRect r{c.dst[0], c.dst[1], c.dst[2], c.dst[3]};
            SDL_RenderFillRectF(renderer, &r);
            break;
        }
        case CommandKind::Clip:
        case CommandKind::NoClip:
            break;
    }
}

void Renderer::Impl::RecordFill(SDL_FRect rect, Color32 color) {
    DrawCommand c;
    c.kind = CommandKind::Fill;
    c.dst[0] = rect.x;
    c.dst[1] = rect.y;
    c.dst[2] = rect.w;
    c.dst[3] = rect.h;
    c.color = color;
    recording.commands.push_back(c);
}

void Renderer::Impl::RecordClip(const SDL_Rect* clip) {
    recordingClipped = clip != nullptr;
    DrawCommand c;
    c.kind = clip ? CommandKind::Clip : CommandKind::NoClip;
    if (clip) {
        c.dst[0] = static_cast<float>(clip->x);
        c.dst[1] = static_cast<float>(clip->y);
        c.dst[2] = static_cast<float>(clip->w);
        c.dst[3] = static_cast<float>(clip->h);
    }
    recording.commands.push_back(c);
}

void Renderer::Impl::RunOverlays() {
    runningOverlays = true;
    for (auto& pass : overlays) {
        if (pass.removed || !pass.fn) continue;
        RenderContext ctx(*self);
        pass.fn(ctx);
        RecordClip(nullptr);
    }
    runningOverlays = false;
    std::erase_if(overlays, [](const OverlayPass& p) { return p.removed; });
    for (auto& p : pendingOverlays) InsertOverlay(std::move(p));
    pendingOverlays.clear();
}

void Renderer::Impl::DrawWorld(Scene& scene, const Camera& camera) {
    Projection view = camera.GetProjection();
    view.width = static_cast<float>(letterbox.width);
    view.height = static_cast<float>(letterbox.height);
    WorldPass pass(*self, view);

    items.clear();
    for (Renderable* r : Renderable::Enabled()) {
        if (&r->GetScene() != &scene || r->IsDestroying() || !r->IsActiveAndEnabled()) continue;
        Vec3 at;
        if (!r->SortPoint(pass, at)) continue;
        items.push_back({r->SortingOrder(), view.ToView(at).z, r->Sequence(), r});
    }
    // Sequence numbers are unique, so this order is total and the result stable.
    std::sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    for (const SortItem& item : items) {
        const std::size_t first = recording.commands.size();
        item.renderable->Render(pass);
        if (item.renderable->Ambient()) {
            for (std::size_t k = first; k < recording.commands.size(); ++k) {
                recording.commands[k].ambient = true;
            }
        }
    }
    stats.items = static_cast<int>(items.size());
}

void Renderer::Impl::DrawTexturedRect(Renderer&, const Texture& texture, const PixelRect& src,
                                      SDL_FRect dst, Color32 tint, bool flipX, bool flipY) {
    if (src.width <= 0 || src.height <= 0 || dst.w <= 0 || dst.h <= 0) return;
    if (dst.x >= static_cast<float>(letterbox.width) ||
        dst.y >= static_cast<float>(letterbox.height) || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) {
        return;  // off screen
    }
    ++stats.copies;
    if (!IsWhite(tint)) ++stats.modulated;
    if (software) {
        // Recorded as the blit will place it (see ReplayCopy), so that a sprite drifting by
        // less than a pixel leaves the frame unchanged and is not drawn again.
        dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(std::lround(dst.w)),
               static_cast<float>(std::lround(dst.h))};
    }
    if (tint.a == 255 && !recordingClipped && dst.x <= 0 && dst.y <= 0 &&
        dst.x + dst.w >= static_cast<float>(letterbox.width) &&
        dst.y + dst.h >= static_cast<float>(letterbox.height) && texture.Opaque()) {
        // Nothing drawn so far shows through (a screen's backdrop over the world): left out,
        // it is neither drawn nor able to make this frame differ from the last.
        recording.commands.clear();
        recording.vertices.clear();
        recording.indices.clear();
    }
    DrawCommand c;
    c.kind = CommandKind::Copy;
    c.flipX = flipX;
    c.flipY = flipY;
    c.texture = &texture;
    c.uid = texture.Uid();
    c.version = texture.Version();
    c.source = src;
    c.dst[0] = dst.x;
    c.dst[1] = dst.y;
    c.dst[2] = dst.w;
    c.dst[3] = dst.h;
    c.color = tint;
    recording.commands.push_back(c);
}

void Renderer::Impl::ReplayCopy(Renderer& owner, const Texture& texture, const PixelRect& src,
                                SDL_FRect dst, Color32 tint, bool flipX, bool flipY) {
    if (software) {
        // Snapped to whole pixels, so that the software blit is a plain 1:1 blend. The size is
        // rounded on its own, not through the edges, so equal sprites keep one cached copy
        // wherever they stand.
        float x0 = std::round(dst.x), y0 = std::round(dst.y);
        int w = static_cast<int>(std::lround(dst.w));
        int h = static_cast<int>(std::lround(dst.h));
        if (w <= 0 || h <= 0) return;
        SDL_FRect snapped{x0, y0, static_cast<float>(w), static_cast<float>(h)};
        bool plain = IsWhite(tint) && !flipX && !flipY && w == src.width && h == src.height;
        if (!plain) {
            if (SDL_Texture* tinted = tints.Get(renderer, textureFormat, texture, src, tint, flipX,
                                                flipY, w, h, stats)) {
                SDL_RenderCopyF(renderer, tinted, nullptr, &snapped);
                return;
            }
            if (const ScaledCopy* pre = FindScaledCopy(texture, src, w, h)) {
                const SDL_Rect at{static_cast<int>(x0), static_cast<int>(y0), w, h};
                const SDL_Rect seen = Intersect(at, {0, 0, letterbox.width, letterbox.height});
                if (seen.w <= 0 || seen.h <= 0) return;
                // One colour throughout: any part of the copy is the part that shows.
                const SDL_Rect part = pre->uniform ? SDL_Rect{0, 0, seen.w, seen.h}
                                                   : SDL_Rect{seen.x - at.x, seen.y - at.y,
                                                              seen.w, seen.h};
                SDL_SetTextureColorMod(pre->texture, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(pre->texture, tint.a);
                SDL_RenderCopy(renderer, pre->texture, &part, &seen);
                return;
            }
        }
        dst = snapped;
    }
    SDL_Texture* native = texture.Native(owner);
    if (!native) return;
    SDL_SetTextureColorMod(native, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(native, tint.a);
    SDL_Rect s{src.x, src.y, src.width, src.height};
    if (flipX || flipY) {
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer, native, &s, &dst, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    } else {
        SDL_RenderCopyF(renderer, native, &s, &dst);
    }
}

void Renderer::Impl::Geometry(Renderer&, const Texture* texture,
                              std::span<const ScreenVertex> vertices,
                              std::span<const int> indices) {
    if (vertices.empty()) return;
    ++stats.geometryCalls;
    DrawCommand c;
    c.kind = CommandKind::Geometry;
    if (texture) {
        c.texture = texture;
        c.uid = texture->Uid();
        c.version = texture->Version();
    }
    c.firstVertex = static_cast<std::uint32_t>(recording.vertices.size());
    c.vertexCount = static_cast<std::uint32_t>(vertices.size());
    c.firstIndex = static_cast<std::uint32_t>(recording.indices.size());
    c.indexCount = static_cast<std::uint32_t>(indices.size());
    const float h = static_cast<float>(letterbox.height);
    for (const ScreenVertex& v : vertices) {
        SDL_FPoint at{v.position.x, h - v.position.y};
        if (software) {
            // SDL's software rasterizer truncates corners to whole pixels; recorded so, a
            // strip that sways by a fraction of a pixel (water, a rope) is the same frame.
            at = {std::trunc(at.x), std::trunc(at.y)};
        }
        // Without a texture the coordinates are not read; left out, they cannot tell frames apart.
        const SDL_FPoint uv = texture ? SDL_FPoint{v.uv.x, v.uv.y} : SDL_FPoint{0, 0};
        recording.vertices.push_back(SDL_Vertex{at, engine::ToSdl(v.color), uv});
    }
    recording.indices.insert(recording.indices.end(), indices.begin(), indices.end());
    recording.commands.push_back(c);
}

// Reads from whichever target is bound: the frame for Capture, the temporary texture for
// ReadTexture. A failed read gives an empty image, which callers take as failure.
Image Renderer::Impl::ReadPixels(const SDL_Rect& rect) {
    Image image(rect.w, rect.h);
    if (image.Empty()) return image;
    SDL_RenderFlush(renderer);
    SDL_RenderSetViewport(renderer, nullptr);
    if (SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, image.MutableBytes().data(),
                             rect.w * 4) != 0) {
        Debug::LogErrorf("Renderer: cannot read back pixels: %s", SDL_GetError());
        return Image();
    }
    return image;
}

Image Renderer::Capture() {
    Impl& m = *impl_;
    if (!m.renderer || !m.drewFrame) {
        Debug::LogError("Renderer: nothing drawn yet to capture");
        return Image();
    }
    if (!m.headless) {
        // A window's back buffer is undefined after presenting, so the last frame is drawn
        // again, not presented, and read.
        Scene* s = Scene::Current();
        if (!s || s != m.lastScene || s->Id() != m.lastSceneId) {
            Debug::LogError("Renderer: the last drawn scene is gone; cannot capture");
            return Image();
        }
        m.shownOnWindow = false;  // read back whole, whatever the last present updated
        m.RenderFrame(*s, true);
    }
    SDL_Rect area{m.letterbox.x, m.letterbox.y, m.letterbox.width, m.letterbox.height};
    return m.ReadPixels(area);
}

bool Renderer::SaveScreenshotPNG(const std::string& path) {
    Image shot = Capture();
    return !shot.Empty() && shot.SavePNG(path);
}

bool Renderer::SaveJPG(const std::string& path, int quality) {
    Image shot = Capture();
    return !shot.Empty() && shot.SaveJPG(path, quality);
}

// Draws the texture into a temporary target of the same size and reads that. With white, or on an
// accelerated renderer, the native texture is used and modulation applies the tint.
Image Renderer::ReadTexture(const Texture& texture, Color tint) {
    Impl& m = *impl_;
    if (!m.renderer || texture.GetImage().Empty()) return Image();
    Color32 t = Color32::From(tint);
    PixelRect all{0, 0, texture.Width(), texture.Height()};
    SDL_Texture* source = nullptr;
    if (m.software && !IsWhite(t)) {
        // A throwaway counter, so that this read does not change the stats of the last frame.
        RenderStats ignored;
        source = m.tints.Get(m.renderer, m.textureFormat, texture, all, t, false, false, all.width,
                             all.height, ignored);
    }
    // A pre-tinted copy already contains the tint, so its modulation is set to 255; applying a red
    // of 128 twice would bring 255 down to about 64.
    bool modulate = source == nullptr;
    if (!source) source = texture.Native(*this);
    if (!source) return Image();
    SDL_Texture* target = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_TARGET, all.width, all.height);
    if (!target) {
        Debug::LogErrorf("Renderer: cannot read back %s: %s", texture.Name().c_str(),
                         SDL_GetError());
        return Image();
    }
    SDL_Texture* previous = SDL_GetRenderTarget(m.renderer);
    SDL_SetRenderTarget(m.renderer, target);
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 0);
    SDL_RenderClear(m.renderer);
    // Copied, not blended, so that alpha reads back as stored.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, modulate ? t.r : 255, modulate ? t.g : 255,
                           modulate ? t.b : 255);
    SDL_SetTextureAlphaMod(source, modulate ? t.a : 255);
    SDL_RenderCopy(m.renderer, source, nullptr, nullptr);
    // The texture is shared with normal drawing, which needs blending, so the mode must be put
    // back.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_Rect rect{0, 0, all.width, all.height};
    Image image = m.ReadPixels(rect);
    // The read has to happen while the target is bound; the old target returns before the
    // temporary one is destroyed.
    SDL_SetRenderTarget(m.renderer, previous);
    SDL_DestroyTexture(target);
    return image;
}

int RenderContext::Width() const {
    return renderer_->ScreenWidth();
}
int RenderContext::Height() const {
    return renderer_->ScreenHeight();
}

void RenderContext::FillRect(const ScreenRect& rect, Color color) {
    Renderer::Impl& m = *renderer_->impl_;
    m.RecordFill(m.ToSdl(rect), Color32::From(color));
}

void RenderContext::DrawTexture(const Texture& texture, const ScreenRect& dest, Color tint,
                                const PixelRect* source) {
    PixelRect src = source ? *source : PixelRect{0, 0, texture.Width(), texture.Height()};
    // Kept inside the texture: the pre-tinted copies read only from there.
    int x0 = Clamp(src.x, 0, texture.Width()), y0 = Clamp(src.y, 0, texture.Height());
    // For a texture 64 pixels wide, x = -8 and width 40 become x0 = 0 and x1 = 32. A source fully
    // outside, such as x = 80, gives x0 = x1 = 64, and DrawTexturedRect drops the empty width.
    // dest stays as given, so the remaining pixels stretch over all of it.
    int x1 = Clamp(src.x + src.width, x0, texture.Width());
    int y1 = Clamp(src.y + src.height, y0, texture.Height());
    src = {x0, y0, x1 - x0, y1 - y0};
    Renderer::Impl& m = *renderer_->impl_;
    m.DrawTexturedRect(*renderer_, texture, src, m.ToSdl(dest), Color32::From(tint), false, false);
}

void RenderContext::DrawSprite(const Sprite& sprite, const ScreenRect& dest, Color tint) {
    if (!sprite.GetTexture()) return;
    PixelRect src = sprite.Rect();
    DrawTexture(*sprite.GetTexture(), dest, tint, &src);
}

void RenderContext::DrawTriangles(const Texture* texture, std::span<const ScreenVertex> vertices,
                                  std::span<const int> indices) {
    // Four vertices alone are refused, while the same four with six indices make two triangles.
    const std::size_t n = indices.empty() ? vertices.size() : indices.size();
    if (n % 3 != 0) {
        Debug::LogErrorf("RenderContext: %zu corners do not make whole triangles", n);
        return;
    }
    for (int i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
            Debug::LogErrorf("RenderContext: index %d outside %zu vertices", i, vertices.size());
            return;
        }
    }
    renderer_->impl_->Geometry(*renderer_, texture, vertices, indices);
}

void RenderContext::SetClip(const ScreenRect* clip) {
    Renderer::Impl& m = *renderer_->impl_;
    if (!clip) {
        m.RecordClip(nullptr);
        return;
    }
    SDL_FRect f = m.ToSdl(*clip);
    SDL_Rect r{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)),
               static_cast<int>(std::ceil(f.w)), static_cast<int>(std::ceil(f.h))};
    m.RecordClip(&r);
}

// One buffer shared by all callers, so its capacity is reused. Old contents remain, so a user
// fills it afresh and finishes with it before another one starts.
std::vector<ScreenVertex>& WorldPass::ScratchVertices() {
    static std::vector<ScreenVertex> v;
    return v;
}

std::vector<int>& WorldPass::ScratchIndices() {
    static std::vector<int> v;
    return v;
}

// Unlike the RenderContext version it checks nothing itself: callers must pass whole triangles and
// indices that lie inside vertices.
void WorldPass::DrawTriangles(const Texture* texture, std::span<const ScreenVertex> vertices,
                              std::span<const int> indices) {
    renderer_->impl_->Geometry(*renderer_, texture, vertices, indices);
}

// Corners run bottom-left, bottom-right, top-right, top-left, as the texture coordinates below
// assume. A textured quad that is upright on screen becomes a rectangle copy; a tilted or
// untextured one becomes two triangles.
void WorldPass::DrawQuad(const Texture* texture, const PixelRect& source, const Vec3 (&corners)[4],
                         Color tint, bool flipX, bool flipY) {
    Vec3 p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = view_.WorldToScreen(corners[i]);
        // One corner outside the near or far plane drops the whole quad; there is no partial
        // clipping.
        if (p[i].z < view_.nearPlane || p[i].z > view_.farPlane) return;
    }
    Renderer::Impl& m = *renderer_->impl_;
    const float h = view_.height;
    // A quad turned by 90 degrees has corners 0 and 1 one above the other, so it fails this test
    // and is drawn as triangles: the rectangle copy can flip but not turn.
    bool rows =
        std::fabs(p[0].y - p[1].y) < kAxisTolerance && std::fabs(p[3].y - p[2].y) < kAxisTolerance;
    bool cols =
        std::fabs(p[0].x - p[3].x) < kAxisTolerance && std::fabs(p[1].x - p[2].x) < kAxisTolerance;
    if (texture && rows && cols) {
        // A mirrored projection (negative scale) is the same rectangle with the flip toggled.
        bool mirrorX = p[1].x < p[0].x;
        bool mirrorY = p[3].y < p[0].y;
        float left = std::min(p[0].x, p[1].x), right = std::max(p[0].x, p[1].x);
        float bottom = std::min(p[0].y, p[3].y), top = std::max(p[0].y, p[3].y);
        // SDL's y is the distance from the top: with h = 960 and top = 500 the rectangle starts at
        // 460.
        SDL_FRect dst{left, h - top, right - left, top - bottom};
        // Two flips cancel: a flipX sprite in a mirrored view is drawn unflipped, hence the
        // inequality.
        m.DrawTexturedRect(*renderer_, *texture, source, dst, Color32::From(tint), flipX != mirrorX,
                           flipY != mirrorY);
        return;
    }
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    float tw = texture ? static_cast<float>(texture->Width()) : 1.0f;
    float th = texture ? static_cast<float>(texture->Height()) : 1.0f;
    // With a texture 128 pixels wide, x = 32 and width 64 give u0 = 0.25 and u1 = 0.75. Without a
    // texture the divisor of 1 only keeps the arithmetic valid; nothing is sampled.
    float u0 = static_cast<float>(source.x) / tw,
          u1 = static_cast<float>(source.x + source.width) / tw;
    // Texture rows run down, world y up: the quad's bottom edge samples the rect's last row.
    float vTop = static_cast<float>(source.y) / th;
    float vBottom = static_cast<float>(source.y + source.height) / th;
    // Swapping coordinates flips the image while the corners stay where they are.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    const Vec2 uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    ScreenVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = ScreenVertex{p[i].XY(), tint, uv[i]};
    m.Geometry(*renderer_, texture, v, kQuad);
}

}  // namespace engine
