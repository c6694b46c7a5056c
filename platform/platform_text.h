// The few texts the desktop platform services put on screen themselves (the house cards, the
// leaderboard screen, the clipboard notice), in the six languages the game speaks. Like a
// phone's system screens they follow the system language unless told otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

enum class TextId : int {
    CopiedToClipboard,
    CopyFailed,
    AdBadge,
    Close,
    RewardIn,  // "{0}" is the whole seconds left
    WatchToEnd,
    HousePromotion,  // "{0}" is the program's name
    Leaderboards,
    AllTime,
    ThisWeek,
    Today,
    NoEntries,
    PlayerLine,  // "{0}" is the player's name
    ChangeName,
    YourName,  // "{0}" is the name being typed
    NameHint,
    CannotOpenPage,
    kCount,
};

// The house promotions' headline and the line under it.
enum class CreativeLine : int { Headline, Tagline };

// The product the house cards promote, the same in every language: the program's own paid
// edition, "<name> Gold" (engine::AppIdentity::name).
std::string HouseBrand();
// The house cards' footer, "A <name> promotion", in the current language.
std::string HousePromotionLine();

// The text in the current language.
std::string_view Text(TextId id);
// The house promotion `creative` (taken modulo their number), the brand filled in.
std::string CreativeText(int creative, CreativeLine line);
// Replaces "{0}" in `pattern` with `value`.
std::string Format(std::string_view pattern, std::string_view value);

// Makes the texts follow `language` (an engine::SystemLanguage number); std::nullopt follows
// the system language again. Languages without texts of their own show English.
void SetTextLanguage(std::optional<int> language);
// The SystemLanguage number whose texts are shown (one of the six).
int TextLanguage();
// Whether the current language is written in Cyrillic (its font differs).
bool TextLanguageIsCyrillic();

}  // namespace engine::platform
