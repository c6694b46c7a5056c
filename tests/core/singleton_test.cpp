/*
 * Exercises i() against short-lived scenes: it makes a persistent object when the scene holds no
 * component of the type, adopts one that is already placed, and answers null once the instance has
 * been destroyed. The scene is built before the first i() call, which takes no scene argument yet
 * adds its object there. The enum test at the end needs no scene and pins numbers and names.
 */
#include "core/singleton.h"

#include <gtest/gtest.h>

#include "core/enums.h"

namespace Tundrix_Engine {
namespace {

struct Manager : Singleton<Manager> {
    int value = 0;
};
struct Other : Singleton<Other> {};

}  // namespace

TEST(Singleton, CreatesNamedPersistentObjectOnceWhenNoneExists) {
    engine::Scene scene;
    Manager* m = Manager::i();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Object().Name(), "(singleton) Tundrix_Engine::(anonymous namespace)::Manager");
    EXPECT_TRUE(m->Object().Persistent());
    EXPECT_EQ(Manager::i(), m);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    EXPECT_NE(static_cast<void*>(Other::i()), static_cast<void*>(m)) << "state is per type";
}

TEST(Singleton, TakesTheSceneComponentEvenOnAnInactiveObject) {
    engine::Scene scene;
    engine::SceneObject& o = scene.CreateObject("managers");
    o.SetActive(false);
    auto& placed = o.AddComponent<Manager>();
    placed.value = 7;  // a scene value
    EXPECT_EQ(Manager::i(), &placed);
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST(Singleton, NothingDuringShutdownButANewSceneStartsFresh) {
    {
        engine::Scene scene;
        Manager* m = Manager::i();
        ASSERT_NE(m, nullptr);
        scene.DestroyImmediate(m->Object());
        EXPECT_EQ(Manager::i(), nullptr) << "a destroyed singleton means the game is quitting";
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }
    // The shutdown state has to end with the old scene, or later tests in the same process would
    // keep getting null.
    engine::Scene next;
    EXPECT_NE(Manager::i(), nullptr);
}

TEST(Enums, NumbersAndNamesAreFixed) {
    EXPECT_EQ(static_cast<int>(BallType::MagnetFlat), 30);
    EXPECT_EQ(ToString(BallType::SliderDistance), "SliderDistance");
    EXPECT_EQ(ToString(GameMode::Adventure), "Adventure");
    // 42 matches no enumerator, so the name is empty.
    EXPECT_EQ(ToString(static_cast<BallColor>(42)), "");
    EXPECT_EQ(BallColorFromNumber(8), BallColor::Violet);
    EXPECT_FALSE(BallColorFromNumber(9).has_value());
    EXPECT_FALSE(BallTypeFromNumber(-1).has_value());
    EXPECT_EQ(RewardTypeFromNumber(2), RewardType::GetGems);
}

}  // namespace Tundrix_Engine
