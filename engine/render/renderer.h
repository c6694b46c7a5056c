// The renderer: a window with an SDL renderer, or an offscreen RGBA surface when there is no
// display, and the frame's drawing: clear, the world pass (sprites, lines, particles through
// the main camera), then the overlay passes (the UI), then present.
//
// The game area keeps the configured aspect inside the window, centred, with black bars. It
// is drawn at the window's real pixel size, so the "screen" game code sees is the letterboxed
// area in real pixels, origin bottom-left, y up.
#pragma once

#include "engine/base/math.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct SDL_Renderer;

namespace engine {

class Scene;
class SceneObject;
class Camera;

// Which SDL renderer draws a window. Auto takes accelerated OpenGL where a GPU drives it and
// SDL's software renderer where OpenGL is a CPU rasterizer (llvmpipe, softpipe, swrast) or
// fails: the software renderer draws these screens for a fraction of a software GL's cost.
// The environment variable <prefix>_RENDERER (auto, software, accelerated; the prefix is the
// identity's environmentPrefix) overrides it.
enum class RendererChoice : std::uint8_t { Auto, Accelerated, Software };

// "auto", "software", "accelerated" (or "opengl", "gpu"), any case; false for anything else.
bool ParseRendererChoice(std::string_view text, RendererChoice& out);

struct RendererConfig {
    // No window even when a display exists (tests, the headless runner).
    bool headless = false;
    // The game area in pixels: the offscreen size headless, the initial window size and the
    // aspect kept by the letterbox otherwise. Values outside 1..8192 fall back to 540 × 960.
    int width = 540;
    int height = 960;
    // Empty takes the program's name (Application::Identity()).
    std::string title{};
    bool resizable = true;
    // The window covers the whole screen (the desktop's resolution, the game area letterboxed
    // in it) from the start.
    bool fullscreen = false;
    bool vsync = true;
    RendererChoice choice = RendererChoice::Auto;
    // What OpenGL called itself at an earlier launch (empty: it made no context), when the
    // program kept it. With Auto, the window then opens at once on the renderer that answer
    // implies instead of waiting for this launch's probe, which answers meanwhile
    // (TakeProbeAnswer): a changed machine gets its own renderer from its next launch on.
    std::optional<std::string> rememberedGlRenderer{};
};

// Where the game area sits inside an output of a given pixel size.
struct Letterbox {
    int x = 0, y = 0;  // top-left of the game area in output pixels (top-left origin)
    int width = 0, height = 0;

    // The largest area of aspect `aspectW`:`aspectH` that fits `outputW` × `outputH`, centred.
    // A degenerate output (≤ 0 pixels) gives an empty area at the origin.
    static Letterbox Fit(int outputW, int outputH, int aspectW, int aspectH);
    // An output pixel (top-left origin, y down) as a game screen point (origin at the game
    // area's bottom-left, y up). Points in the bars fall outside 0..width / 0..height.
    Vec2 OutputToScreen(float outputX, float outputY) const;
    bool operator==(const Letterbox&) const = default;
};

// A rectangle in game screen pixels, origin bottom-left, y up.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// A vertex of an overlay triangle list: game screen pixels (bottom-left origin), a colour that
// multiplies the texture, and texture coordinates with (0, 0) at the texture's top-left.
struct ScreenVertex {
    Vec2 position;
    Color color = Color::White();
    Vec2 uv;
};

// Counters of the last drawn frame, for tests and measurements.
struct RenderStats {
    int items = 0;            // renderers drawn in the world pass
    int copies = 0;           // axis-aligned quads drawn as rectangle copies
    int geometryCalls = 0;    // triangle lists sent
    int tintCacheHits = 0;    // copies served by a pre-tinted texture
    int tintCacheMisses = 0;  // pre-tinted textures made this frame
    int modulated = 0;        // copies drawn with per-draw colour modulation
    int tintCacheEntries = 0;
    bool skipped = false;     // the frame matched the one on screen: nothing was drawn
    int redrawnRects = 0;     // software: rectangles drawn again where the frame changed
    long long redrawnPixels = 0;  // software: their area
    std::size_t tintCacheBytes = 0;
};

class Renderer;

// The drawing calls available to overlay passes, in game screen pixels. Valid during the
// pass only.
class RenderContext {
  public:
    int Width() const;
    int Height() const;

    // Alpha-blended solid rectangle.
    void FillRect(const ScreenRect& rect, Color color);
    // The texture (or its `source` pixels) stretched over `dest`, multiplied by `tint`.
    void DrawTexture(const Texture& texture, const ScreenRect& dest, Color tint = Color::White(),
                     const PixelRect* source = nullptr);
    // The sprite's rectangle stretched over `dest`.
    void DrawSprite(const Sprite& sprite, const ScreenRect& dest, Color tint = Color::White());
    // A triangle list: every three indices (or, without indices, every three vertices) form
    // a triangle. `texture` may be null for plain coloured triangles. Out-of-range indices
    // are logged and the call is dropped.
    void DrawTriangles(const Texture* texture, std::span<const ScreenVertex> vertices,
                       std::span<const int> indices = {});
    // Limits later calls of this pass to `clip` (nullptr: the whole game area).
    void SetClip(const ScreenRect* clip);

  private:
    friend class Renderer;
    explicit RenderContext(Renderer& renderer) : renderer_(&renderer) {}
    Renderer* renderer_;
};

class WorldPass;

class Renderer {
  public:
    explicit Renderer(RendererConfig config = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts asking OpenGL, in a separate process, whether a GPU drives it, so the answer is
    // ready when the window opens. Optional: a window renderer asks itself when nobody did.
    // Call it before starting threads that the answer must not wait behind.
    static void StartAcceleratorProbe();

    // This launch's OpenGL probe answer, once, as soon as it has come: what OpenGL called
    // itself (empty when it made no context), for the program to keep for its next launch
    // (RendererConfig::rememberedGlRenderer). Never waits; nullopt before the answer, after it
    // was taken, and when no probe runs (no window, a forced choice).
    std::optional<std::string> TakeProbeAnswer();

    // The live renderer, or nullptr.
    static Renderer* Current();
    // Distinct for every renderer made in this process (textures use it to notice a new one).
    std::uint64_t Id() const;

    // True when drawing into the offscreen surface.
    bool Headless() const;
    // Why a window was asked for and could not be opened, in words; empty when a window is
    // open or none was asked for.
    const std::string& WindowProblem() const;
    // Name of the SDL renderer in use ("software", "opengl", ...), or "none" if creation failed.
    const char* BackendName() const;
    bool Software() const;

    // The game area in real pixels (540 × 960 headless by default).
    int ScreenWidth() const;
    int ScreenHeight() const;
    Letterbox GetLetterbox() const;
    // A window position (SDL window coordinates, top-left origin) as a game screen point.
    Vec2 WindowToScreen(int x, int y) const;
    // Re-reads the window's pixel size; also done at the start of every Draw.
    void OnWindowResized();
    // Puts the window over the whole screen at the desktop's resolution, or back to the
    // window it was. Returns whether the window is now as asked; headless there is no window
    // and nothing changes (false for `on`).
    bool SetFullscreen(bool on);
    bool Fullscreen() const;

    void SetVSync(bool on);
    bool VSync() const;
    // The frame rate the frame loop paces to; ≤ 0 means unpaced. Clamped to 1000.
    void SetTargetFrameRate(int fps);
    int TargetFrameRate() const;

    // Draws one frame of `scene` and presents it (headless: flushes into the surface). The
    // frame's drawing calls are recorded first; when they are the same as the last presented
    // frame's (same textures at the same versions, same places, tints, clips), nothing is
    // rasterized or presented: what is on screen is already that frame.
    void Draw(Scene& scene);
    // Whether the last Draw put a new picture on screen (false: it was the same as before).
    bool Presented() const;
    // Whether the last Draw presented only changes of ambient renderers (Renderable::Ambient)
    // on top of the picture before. Known where the frame is compared call by call with the
    // one on screen; false whenever the whole picture had to be drawn anew.
    bool PresentedOnlyAmbient() const;
    // The next Draw rasterizes and presents even if nothing changed (the window was exposed,
    // the output was lost).
    void Invalidate();

    // Adds a pass drawn after the world, in increasing `order` (equal orders: in the order
    // added). Returns a token for RemoveOverlayPass; removing during a frame is safe.
    int AddOverlayPass(std::function<void(RenderContext&)> pass, int order = 0);
    void RemoveOverlayPass(int token);

    // Offset added to drawn positions of an object (interpolation between physics steps);
    // called with the object whose renderer is drawn. Empty: no offset.
    void SetDrawOffsetProvider(std::function<Vec3(const SceneObject&)> provider);
    Vec3 DrawOffset(const SceneObject& object) const;

    // The last drawn frame's game area (no bars). Empty, with a log line, if nothing was
    // drawn or the read failed.
    Image Capture();
    bool SaveScreenshotPNG(const std::string& path);
    bool SaveJPG(const std::string& path, int quality);
    // Reads back the renderer's copy of `texture`, as drawn with `tint` (the same pre-tinted
    // copy sprites use on the software renderer).
    Image ReadTexture(const Texture& texture, Color tint = Color::White());

    const RenderStats& LastFrameStats() const;

    // For the render module's own files.
    SDL_Renderer* NativeRenderer() const;
    // A texture is going: the frame being recorded drops its calls.
    void ForgetTexture(const Texture& texture);
    std::uint32_t NativeTextureFormat() const;

  private:
    friend class RenderContext;
    friend class WorldPass;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
