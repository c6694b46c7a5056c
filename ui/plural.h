// The word that goes with a number, in each interface language. English, German, Italian and
// Spanish say "1 point" and "0 points"; French says "0 point" and "1 point"; Russian has three
// forms by the number's last digits (1, 21, 101 ... "очко"; 2-4, 22-24 ... "очка"; 5-20, 25 ...
// and 11-14 "очков").
#pragma once

#include <cstdint>
#include <string_view>

namespace Tundrix_Engine {

enum class PluralForm : std::uint8_t { One, Few, Many };

// The form the number takes in the language (a GameData::Language code; an unknown one counts
// as English). Languages without a "few" form never answer Few.
PluralForm PluralFormOf(int language, std::int64_t n);

// A counted word in its forms; `few` is used by Russian only.
struct CountedWord {
    std::string_view one;
    std::string_view few;
    std::string_view many;
};

std::string_view WordFor(int language, std::int64_t n, const CountedWord& word);

}  // namespace Tundrix_Engine
