// Every class-wide value of the game is declared so that it resets itself: a plain static
// data member in a game folder would carry one scene's state into the next build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Folders whose classes hold game state; engine/ and platform/ reset their own.
const char* const kGameFolders[] = {"art",    "balls",    "core", "data", "effects", "field",
                                    "gun",    "levels",   "scene", "services", "ui"};

// Statics that are not scene state, with the reason.
const std::set<std::string> kAllowed = {
    // Singleton<T>'s lookup keeps a weak handle and a per-scene quitting mark: a new scene
    // finds its own instance and its mark does not match.
    "core/singleton.h",
    // The runner's journal of game events: the runner and the tests switch it on and clear
    // it themselves, around the scene.
    "core/journal.cpp",
};

// A static data member or a function-local static that can change: not constexpr, not
// const, not a function, not a static event, not a weak handle to a component (it dies with
// the component).
bool MutableStatic(const std::string& line) {
    static const std::regex statics(R"(^\s*static\s+(inline\s+)?([^=;{(]*?)\s+\**(\w+)\s*(=|\{|;))");
    std::smatch m;
    if (!std::regex_search(line, m, statics)) return false;
    const std::string type = m[2];
    if (type.starts_with("constexpr") || type.starts_with("const ") || type == "const") {
        return false;
    }
    if (type.find("constexpr") != std::string::npos) return false;
    if (type.starts_with("engine::ClassEvent<")) return false;
    if (type.starts_with("engine::Ref<")) return false;
    return true;
}

TEST(ClassStateDeclarations, NoGameFolderDeclaresAPlainMutableStatic) {
    const std::filesystem::path root = TUNDRIX_SOURCE_DIR;
    std::vector<std::string> found;
    int files = 0;
    for (const char* folder : kGameFolders) {
        if (!std::filesystem::exists(root / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
            ++files;
            if (kAllowed.contains(rel)) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                if (MutableStatic(line)) found.push_back(rel + ":" + std::to_string(n) + ": " + line);
            }
        }
    }
    EXPECT_GT(files, 50) << "the sources were not found under " << root;
    std::string list;
    for (const std::string& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty())
        << "declare these with TUNDRIX_CLASS_VALUE or as engine::ClassEvent<...> "
           "(engine/base/class_state.h), or say here why they need not reset:"
        << list;
}

TEST(ClassStateDeclarations, TheCheckTellsAPlainStaticFromARegisteredOne) {
    struct Case {
        const char* line;
        bool plain;
    };
    const Case cases[] = {
        {"    static inline bool Playing = false;", true},
        {"    static inline engine::Event<int, int> ScoreAdded;", true},
        {"    static int counter;", true},
        {"    static std::vector<Entry> entries;", true},
        {"    static inline GameMode* current{nullptr};", true},
        {"    TUNDRIX_CLASS_VALUE(bool, Playing, false);", false},
        {"    static inline engine::ClassEvent<int, int> ScoreAdded;", false},
        {"    static inline engine::Ref<AdManager> instance_;", false},
        {"    static constexpr int kNormalFrameRate = 60;", false},
        {"    static inline constexpr int kMax = 3;", false},
        {"    static const char* const kNames[] = {};", false},
        {"    static int Score();", false},
        {"    static void SetScore(int value);", false},
        {"    static T* i() {", false},
        {"    return static_cast<int>(x);", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MutableStatic(c.line), c.plain) << c.line;
}

}  // namespace
