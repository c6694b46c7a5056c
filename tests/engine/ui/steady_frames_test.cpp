// Steady frames of a busy canvas (sprites of every kind, labels, buttons, a scroll list) make
// no C++ allocation: layout, drawing and pointer routing reuse their storage, and labels
// render text only when it changes. Counted by replacing the global operator new in this
// test program.
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_list.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

using namespace engine;
using namespace ui_test;

namespace {

long CountAllocations(const std::function<void()>& work) {
    gAllocations = 0;
    gCounting = true;
    work();
    gCounting = false;
    return gAllocations.load();
}

}  // namespace

TEST_F(UITest, SteadyFramesAllocateNothing) {
    UIWorld& w = *world;
    UISprite& panel = w.Solid("Panel", {480, 800}, {270, 480}, {40, 40, 80, 255});
    panel.SetSprite(SolidSprite(30, 30, {255, 255, 255, 255}));
    panel.SetBorder({10, 10, 10, 10});
    UISprite& timer =
        w.Solid("Timer", {120, 120}, {0, 250}, {255, 200, 0, 255}, &panel.GetTransform());
    timer.SetSprite(SolidSprite(8, 8, {255, 255, 255, 255}));
    timer.SetFillMethod(FillMethod::Radial360);
    timer.SetFillAmount(0.4f);
    SceneObject& bar = w.Element("Bar", {300, 30}, {0, 150}, &panel.GetTransform());
    UISprite& fill = w.Solid("Fill", {300, 30}, {}, {0, 200, 0, 255}, &bar.GetTransform());
    auto& progress = bar.AddComponent<ProgressBar>();
    progress.SetFill(fill);
    int clicks = 0;
    Button& play = w.CountingButton("Play", {200, 80}, {0, 0}, clicks, &panel.GetTransform());
    SceneObject& caption = w.Element("Caption", {200, 80}, {}, &play.GetTransform());
    Label& text = caption.AddComponent<Label>();
    text.SetText("Играть");
    text.SetOutline(2, Color::Black());
    SceneObject& view = w.Element("List", {400, 200}, {0, -250}, &panel.GetTransform());
    auto& list = view.AddComponent<ScrollList>();
    list.SetItemCount(40);
    list.SetItemSpacing(400);
    list.SetWrapAround(true);
    view.AddComponent<CenterOnChild>();
    SceneObject& content = w.scene->CreateObject("Content", &view.GetTransform());
    for (int i = 0; i < 2; ++i) {
        SceneObject& page = w.Element("Page", {400, 200}, {}, &content.GetTransform());
        w.Solid("Cell", {80, 80}, {}, {200, 100, 50, 255}, &page.GetTransform());
    }
    w.Frame(10);

    EXPECT_EQ(CountAllocations([&] { w.Frame(60); }), 0) << "idle frames";
    // Fills that change every frame. (A fading alpha or a growing size is a new picture for
    // the software renderer, which then makes pre-tinted copies in its own bounded cache.)
    // The first run grows the renderer's vertex storage to the largest fill once.
    auto animate = [&] {
        for (int i = 0; i < 60; ++i) {
            timer.SetFillAmount(static_cast<float>(i) / 60.0f);
            progress.SetValue(static_cast<float>(60 - i) / 60.0f);
            w.Frame();
        }
    };
    animate();
    EXPECT_EQ(CountAllocations(animate), 0) << "animated frames";
    // A finger dragging the list. Scripted pointer events cost the input module an
    // allocation in the frame they apply, so the same drag with the canvas switched off is
    // the baseline the interface must not add to.
    float dragged = 0;
    auto drag = [&] {
        w.Press({270, 230});
        w.Move({200, 230});
        const long n = CountAllocations([&] {
            for (int i = 0; i < 30; ++i) w.Move({200.0f - static_cast<float>(i), 230});
        });
        dragged = list.ScrollPosition();
        w.Release();
        w.Frame(60);
        return n;
    };
    w.canvas->SetEnabled(false);
    const long baseline = drag();
    w.canvas->SetEnabled(true);
    w.Frame();
    EXPECT_EQ(drag(), baseline) << "dragging";
    EXPECT_NEAR(dragged, 99, 0.5f) << "the list did follow the finger";
    w.Frame(60);
    w.Press({270, 480});
    w.Frame(10);  // the press feedback settles
    EXPECT_EQ(CountAllocations([&] { w.Frame(30); }), 0) << "holding a button";
    w.Release();
    EXPECT_EQ(clicks, 1);
}
