// The promotions' pictures are painted ahead, on a worker, while the game may already ask for
// them: each is painted once and reaches its texture whole, whichever thread gets there first.
#include "platform/house_art.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(HouseArt, PicturesPaintedOnAWorkerWhileAskedForAreWholeAndShared) {
    std::thread worker(engine::platform::PaintHousePictures);
    // Asked in the opposite order to the worker's, so the two meet on some picture.
    for (int creative = 7; creative >= 0; --creative) {
        const engine::TexturePtr& picture = engine::platform::CreativePicture(creative);
        const engine::TexturePtr& backdrop = engine::platform::CreativeBackdrop(creative);
        ASSERT_TRUE(picture && backdrop) << creative;
        EXPECT_GT(picture->Width(), 0) << creative;
        EXPECT_GT(backdrop->Width(), 0) << creative;
        // A transparent ground with something painted on it, not an emptied image.
        const engine::Image& image = picture->GetImage();
        int painted = 0;
        for (int y = 0; y < image.Height(); y += 4) {
            for (int x = 0; x < image.Width(); x += 4) painted += image.GetPixel(x, y).a > 0;
        }
        EXPECT_GT(painted, image.Width() * image.Height() / 16 / 10) << creative;
    }
    worker.join();
    // Numbers past the last promotion wrap: the same texture, not a second painting.
    EXPECT_EQ(engine::platform::CreativePicture(1).get(),
              engine::platform::CreativePicture(5).get());
    EXPECT_EQ(engine::platform::CreativeBackdrop(2).get(),
              engine::platform::CreativeBackdrop(-2).get());
}

}  // namespace
