// Whether OpenGL on this machine is a real GPU: asked of a separate copy of the program, so
// that a software rasterizer never gets mapped into the game. Render-module internals; the
// public side is RendererChoice and Renderer::StartAcceleratorProbe.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct AcceleratorProbe {
    bool ok = false;         // a context was made and named itself
    std::string glRenderer;  // glGetString(GL_RENDERER) when ok
    std::string failure;     // why not, when not ok
};

// True for the names Mesa gives its CPU rasterizers (llvmpipe, softpipe, swrast).
bool IsSoftwareRasterizer(std::string_view glRenderer);

// Starts the probe in the background (once); FinishAcceleratorProbe waits for its answer,
// starting it first if nobody did.
void StartAcceleratorProbe();
AcceleratorProbe FinishAcceleratorProbe();
// Without waiting: true, once, when the probe started has answered (or ran out of time), with
// its answer; false while it is still at work or when none is running.
bool PollAcceleratorProbe(AcceleratorProbe& answer);

}  // namespace engine
