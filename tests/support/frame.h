// A minimal frame driver for tests of the scene core: the stages of one frame without input,
// physics or drawing, at a fixed frame time.
#pragma once

#include "engine/base/scene.h"

namespace testing_support {

inline void StepFrame(engine::Scene& scene, double dt = 1.0 / 60.0) {
    scene.Clock().BeginFrame(dt);
    scene.RunStartsAndUpdates();
    scene.ResumeRoutines();
    scene.RunLateUpdates();
    scene.ResumeEndOfFrame();
    scene.FlushDestroyed();
}

inline void StepFrames(engine::Scene& scene, int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) StepFrame(scene, dt);
}

}  // namespace testing_support
