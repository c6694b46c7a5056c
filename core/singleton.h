// Singleton<T>: the base of the game's single-instance managers (Balls, GameManager, ...).
//
// T::i() returns the scene's one T: the existing component if the scene has one, otherwise a new
// scene object named "(singleton) <type name>" carrying a fresh T, kept across scene changes.
// Once a T has been destroyed (the application is shutting down) lookups return nullptr, so
// code running during teardown creates nothing. Class-wide state is per T.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/handle.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"

namespace Tundrix_Engine {

// Readable full name of a type ("Tundrix_Engine::Balls").
std::string FullTypeName(const std::type_info& type);

template <class T>
class Singleton : public engine::Component {
public:
    // The shared instance, or nullptr while the application is quitting or without a scene.
    static T* i() {
        engine::Scene* scene = engine::Scene::Current();
        if (!scene) return nullptr;
        // The quitting flag belongs to the scene that was being torn down; a later scene
        // (tests make many) starts with lookups allowed again.
        if (applicationIsQuitting && quittingScene == scene->Id()) return nullptr;
        std::lock_guard guard(_lock);
        if (!_instance) {
            std::vector<T*> found;
            scene->FindObjectsOfType(found, true);
            if (found.size() > 1) {
                engine::Debug::LogErrorf(
                    "[Singleton] more than one %s in the scene; using the first",
                    FullTypeName(typeid(T)).c_str());
            }
            if (!found.empty()) {
                _instance = found.front();
            } else {
                engine::SceneObject& obj =
                    scene->CreateObject("(singleton) " + FullTypeName(typeid(T)));
                obj.SetPersistent(true);
                _instance = &obj.AddComponent<T>();
            }
        }
        return _instance.Get();
    }

protected:
    void OnDestroy() override {
        applicationIsQuitting = true;
        quittingScene = GetScene().Id();
    }

private:
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline std::uint64_t quittingScene = 0;
};

}  // namespace Tundrix_Engine
