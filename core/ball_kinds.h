// The ball kinds in one table: what each kind is called in level sources, whether it takes a
// colour, whether it holds the field up, the sprite it shows and where the field manager keeps
// its template. Level sources, the level checker, the art previews and catalogue, and the field
// manager's template registry all read it; docs/adding-a-ball-kind.md tells how a kind is added.
#pragma once

#include "core/enums.h"
#include "engine/base/scene.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Tundrix_Engine {

class Ball;

// The field manager's ball templates, one per kind that can be a field ball, as the scene sets
// them. `Balls` derives from it; the fields live here so that the kind table can point at them.
struct BallKindTemplates {
    engine::Template<Ball> SimpleBallTemplate, ChameleonBallTemplate, FreezeBallTemplate,
        BrushBallTemplate, BombBallTemplate, LightningBallTemplate, DetonatorBallTemplate,
        AnchoredBallTemplate, AnchorBallTemplate, SliderBallTemplate, RustBallTemplate,
        BubbleBallTemplate, HammerBallTemplate, FrozenBallTemplate, CrashedBallTemplate,
        UpperBallTemplate, FreezeColoredBallTemplate, BrushColoredBallTemplate,
        BombColoredBallTemplate, LightningColoredBallTemplate, DistanceBallTemplate,
        FixedFreezeBallTemplate, AntimagnetBallTemplate, MagnetBallTemplate,
        FixedDistanceBallTemplate, ChainBallTemplate, NitrogenBallTemplate,
        SliderDistanceBallTemplate, AntimagnetFlatBallTemplate, MagnetFlatBallTemplate;
};

using BallTemplateField = engine::Template<Ball> BallKindTemplates::*;

// Whether a kind's ball exists in the game: its component and its scene template. Level sources
// may name a kind that is still to be made, but the level checker refuses it.
enum class KindTemplate {
    Made,    // the scene builds the kind's ball
    ToMake,  // the kind has its place in the field manager but no ball yet
    Never,   // never a field ball: None, and Rocket, which only flies out of a rocket ball
};

struct BallKind {
    BallType type;
    // The first letter of a level source cell ('.' for an empty cell). Upper case for the kinds
    // of their own; a lower-case letter is the coloured or flat variant of its upper-case kind.
    char letter;
    // Takes a colour when a field is built (Levels::coloredBallTypes lists the same kinds).
    bool colored;
    // Holds the field up: a level's balls must hang from one of these.
    bool holder;
    // The catalogue sprite the kind's ball shows (art/names.h has the same names).
    std::string_view sprite;
    // Where the field manager keeps the kind's template; none for the kinds that are never a
    // field ball.
    BallTemplateField ballTemplate;
    KindTemplate made;
};

namespace ball_kinds_detail {
using T = BallType;
using K = BallKindTemplates;
constexpr KindTemplate kMade = KindTemplate::Made;
constexpr KindTemplate kToMake = KindTemplate::ToMake;
constexpr KindTemplate kNever = KindTemplate::Never;
}  // namespace ball_kinds_detail

// One row per BallType, in the order of their numbers.
// clang-format off
inline constexpr std::array<BallKind, kBallTypeCount> kBallKinds = [] {
    using namespace ball_kinds_detail;
    return std::array<BallKind, kBallTypeCount>{{
    //  kind                 letter colored holder sprite                    template                           made
        {T::None,             '.', false, false, "",                       nullptr,                           kNever},
        {T::Simple,           'S', true,  false, "ball",                   &K::SimpleBallTemplate,            kMade},
        {T::Freeze,           'F', false, false, "ball_freeze",            &K::FreezeBallTemplate,            kMade},
        {T::Hammer,           'H', false, false, "ball_hammer",            &K::HammerBallTemplate,            kMade},
        {T::Bomb,             'B', false, false, "ball_bomb",              &K::BombBallTemplate,              kMade},
        {T::Lightning,        'L', false, false, "ball_lightning",         &K::LightningBallTemplate,         kMade},
        {T::Rocket,           'R', false, false, "ball_rocket",            nullptr,                           kNever},
        {T::Chameleon,        'C', true,  false, "ball_chameleon",         &K::ChameleonBallTemplate,         kMade},
        {T::Brush,            'P', false, false, "ball_brush",             &K::BrushBallTemplate,             kMade},
        {T::Rust,             'U', false, false, "ball_rust",              &K::RustBallTemplate,              kMade},
        {T::Bubble,           'O', false, false, "ball_bubble",            &K::BubbleBallTemplate,            kMade},
        {T::Frozen,           'Z', false, false, "ball_ice_block",         &K::FrozenBallTemplate,            kMade},
        {T::Crashed,          'X', false, false, "ball_crashed",           &K::CrashedBallTemplate,           kMade},
        {T::Anchored,         'N', true,  true,  "ball_anchored",          &K::AnchoredBallTemplate,          kMade},
        {T::Anchor,           'A', false, true,  "ball_anchor",            &K::AnchorBallTemplate,            kMade},
        {T::Slider,           'D', false, true,  "ball_slider",            &K::SliderBallTemplate,            kMade},
        {T::Upper,            'T', false, false, "ball_upper",             &K::UpperBallTemplate,             kMade},
        {T::FreezeColored,    'f', true,  false, "ball_freeze_colored",    &K::FreezeColoredBallTemplate,     kMade},
        {T::BrushColored,     'p', true,  false, "ball_brush_colored",     &K::BrushColoredBallTemplate,      kMade},
        {T::BombColored,      'b', true,  false, "ball_bomb_colored",      &K::BombColoredBallTemplate,       kMade},
        {T::LightningColored, 'l', true,  false, "ball_lightning_colored", &K::LightningColoredBallTemplate,  kMade},
        {T::Distance,         'I', false, false, "ball_distance",          &K::DistanceBallTemplate,          kMade},
        {T::FixedFreeze,      'Q', false, true,  "ball_fixed_freeze",      &K::FixedFreezeBallTemplate,       kMade},
        {T::Antimagnet,       'G', false, false, "ball_antimagnet",        &K::AntimagnetBallTemplate,        kMade},
        {T::Magnet,           'M', false, true,  "ball_magnet",            &K::MagnetBallTemplate,            kMade},
        {T::FixedDistance,    'J', false, true,  "ball_fixed_distance",    &K::FixedDistanceBallTemplate,     kMade},
        {T::Chain,            'K', false, false, "ball_chain",             &K::ChainBallTemplate,             kMade},
        {T::Nitrogen,         'W', false, false, "ball_nitrogen",          &K::NitrogenBallTemplate,          kMade},
        {T::SliderDistance,   'E', false, true,  "ball_slider_distance",   &K::SliderDistanceBallTemplate,    kMade},
        {T::AntimagnetFlat,   'g', false, false, "ball_antimagnet_flat",   &K::AntimagnetFlatBallTemplate,    kMade},
        {T::MagnetFlat,       'm', false, true,  "ball_magnet_flat",       &K::MagnetFlatBallTemplate,        kMade},
        {T::Detonator,        'Y', false, false, "ball_detonator",         &K::DetonatorBallTemplate,         kMade},
    }};
}();
// clang-format on

namespace ball_kinds_detail {
constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < kBallKinds.size(); ++i) {
        if (static_cast<std::size_t>(kBallKinds[i].type) != i) return false;
    }
    return true;
}
// A kind with a template has a place for it, and only those.
constexpr bool TemplatesHavePlaces() {
    for (const BallKind& k : kBallKinds) {
        if ((k.ballTemplate == nullptr) != (k.made == KindTemplate::Never)) return false;
    }
    return true;
}
constexpr bool LettersUnique() {
    for (std::size_t i = 0; i < kBallKinds.size(); ++i) {
        for (std::size_t j = i + 1; j < kBallKinds.size(); ++j) {
            if (kBallKinds[i].letter == kBallKinds[j].letter) return false;
        }
    }
    return true;
}
}  // namespace ball_kinds_detail
static_assert(ball_kinds_detail::RowsInOrder(), "kBallKinds rows follow the BallType numbers");
static_assert(ball_kinds_detail::LettersUnique(), "two ball kinds share a level source letter");
static_assert(ball_kinds_detail::TemplatesHavePlaces(),
              "a kind that is never a field ball has no template, every other kind has one");

// The row of `type`; the None row for a number outside the enumeration.
constexpr const BallKind& KindOf(BallType type) {
    const auto i = static_cast<std::size_t>(static_cast<std::int32_t>(type));
    return i < kBallKinds.size() ? kBallKinds[i] : kBallKinds[0];
}

// The kind a level source letter names; none for a letter that names no kind.
constexpr std::optional<BallType> KindFromLetter(char letter) {
    for (const BallKind& kind : kBallKinds) {
        if (kind.letter == letter) return kind.type;
    }
    return std::nullopt;
}

}  // namespace Tundrix_Engine
