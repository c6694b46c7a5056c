/*
 * Picks a word form from the size of a count and the rules of the language, falling back to the
 * English rule for other codes.
 */
#include "ui/plural.h"

#include "ui/text_localizer.h"

namespace Tundrix_Engine {

PluralForm PluralFormOf(int language, std::int64_t n) {
    // Taken from the far end too: a negative count reads like its size.
    const std::uint64_t size =
        n < 0 ? static_cast<std::uint64_t>(-(n + 1)) + 1 : static_cast<std::uint64_t>(n);
    // Negating the smallest 64-bit value would overflow, so size is built from n + 1: -5 gives 4,
    // then 5.
    switch (language) {
        case kLanguageFrench:
            return size <= 1 ? PluralForm::One : PluralForm::Many;
        case kLanguageRussian: {
            const std::uint64_t last = size % 10;
            const std::uint64_t lastTwo = size % 100;
            // The last two digits overrule the last one: 21 is One but 111 is Many, 22 is Few but
            // 112 is Many.
            if (last == 1 && lastTwo != 11) return PluralForm::One;
            if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return PluralForm::Few;
            return PluralForm::Many;
        }
        default:
            return size == 1 ? PluralForm::One : PluralForm::Many;
    }
}

std::string_view WordFor(int language, std::int64_t n, const CountedWord& word) {
    switch (PluralFormOf(language, n)) {
        case PluralForm::One:
            return word.one;
        case PluralForm::Few:
            return word.few;
        case PluralForm::Many:
            break;
    }
    return word.many;
}

}  // namespace Tundrix_Engine
