// Frame stepping and input for fixtures that own a whole engine: the loops every such
// fixture needs, written once.
#pragma once

#include "engine/input/input.h"
#include "engine/runtime/engine.h"

#include <memory>

namespace testing_support {

class EngineDriver {
  public:
    void Frame() { engine_->RunFrame(); }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) Frame();
    }
    // Frames until `seconds` of game time have passed at 60 frames a second.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Runs frames until `done` holds, at most `limit`; the number of frames run.
    template <class F>
    int FramesUntil(F done, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    // Queues one input event for the next frame.
    void Inject(engine::InputEventKind kind, engine::Vec2 at = {}) {
        engine::InputEvent e;
        e.kind = kind;
        e.x = at.x;
        e.y = at.y;
        engine_->GetInput().Inject(e);
    }

  protected:
    // Made by the fixture; a derived fixture's own members (the scene built on it) go first.
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
