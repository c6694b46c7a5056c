// Test entry point. Tests run the real libraries headless (no display, no sound device) and as
// the game, with its identity.
// The defaults are set here rather than in CTest so that running a test binary by hand
// behaves exactly like the CI run.
#include <cstdlib>

#include "app/identity.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    Tundrix_Engine::SetGameIdentity();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
