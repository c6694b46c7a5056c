#include "art/preview.h"

#include "art/catalog.h"
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

double Mean(const engine::Image& img, int channel) {
    double sum = 0;
    auto bytes = img.Bytes();
    for (std::size_t i = static_cast<std::size_t>(channel); i < bytes.size(); i += 4)
        sum += bytes[i];
    return sum / (static_cast<double>(bytes.size()) / 4.0);
}

// The still goes through the game's real renderer: it must come out at the asked size, show
// the field (not the black clear colour) and differ between the two ball styles, at the
// portrait default and at a large window alike.
TEST(Preview, DrawsTheFieldAtTheAskedSizeInBothStyles) {
    art::Catalog catalog({.sounds = false});
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        art::PreviewOptions plain;
        plain.width = w;
        plain.height = h;
        engine::Image a = art::RenderPreview(catalog, plain);
        ASSERT_EQ(a.Width(), w);
        ASSERT_EQ(a.Height(), h);
        EXPECT_GT(Mean(a, 0) + Mean(a, 1) + Mean(a, 2), 3 * 40.0) << "mostly black";
        art::PreviewOptions blind = plain;
        blind.colorBlind = true;
        engine::Image b = art::RenderPreview(catalog, blind);
        ASSERT_EQ(b.Width(), w);
        EXPECT_NE(a, b);
    }
}

// The menu still puts the two screens side by side and hands back the labels it leaves for
// a font, each inside the picture.
TEST(Preview, MenuStillShowsBothScreensAndPlacesItsLabels) {
    art::Catalog catalog({.sounds = false});
    art::PreviewOptions o;
    std::vector<art::PreviewLabel> labels;
    engine::Image img = art::RenderMenuPreview(catalog, o, labels);
    ASSERT_EQ(img.Width(), 2 * o.width);
    ASSERT_EQ(img.Height(), o.height);
    ASSERT_FALSE(labels.empty());
    for (const art::PreviewLabel& l : labels) {
        EXPECT_FALSE(l.text.empty());
        EXPECT_GE(l.x, 0);
        EXPECT_LT(l.x, img.Width());
        EXPECT_GE(l.y, 0);
        EXPECT_LT(l.y, img.Height());
        EXPECT_GT(l.size, 0);
    }
    EXPECT_NE(img.GetPixel(o.width / 2, o.height / 2),
              img.GetPixel(o.width + o.width / 2, o.height / 2));
}

}  // namespace
