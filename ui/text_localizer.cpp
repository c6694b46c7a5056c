/*
 * Puts the text of the current language into a label, fills in numbers, plays a pop-up message
 * animation and shows language flags. Init copies the six text fields into a table, LocalizeText
 * picks the entry for GameData::Language into FormatedText and the label, and SetText fills the
 * placeholders from there. A listener held from creation to destruction repeats the localising
 * when the language changes. Fonts and flag sprites come from UIManager, and the code copes with
 * there being none.
 */
#include "ui/text_localizer.h"

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/base/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"
#include "ui/ui_manager.h"

#include <string>

namespace Tundrix_Engine {

namespace {
constexpr engine::Vec3 kZero{0, 0, 0};
constexpr engine::Vec3 kOne{1, 1, 1};
}  // namespace

// ---------------------------------------------------------------- TextLocalizer

engine::Label* TextLocalizer::Target() {
    // An assigned label wins over the one on this object. The one found is kept in `label`, which
    // AnimateRoutine reads directly.
    if (!label) label = engine::Ref<engine::Label>(Object().GetComponent<engine::Label>());
    return label.Get();
}

std::string TextLocalizer::LabelText() const {
    if (const engine::Label* l = label.Get()) return l->Text();
    // A const method cannot store the label it finds as Target() does, so it looks it up again.
    if (const engine::Label* own = Object().GetComponent<engine::Label>()) return own->Text();
    return {};
}

void TextLocalizer::SetLabelText(std::string_view text) {
    if (engine::Label* l = Target()) l->SetText(text);
}

void TextLocalizer::Init() {
    Target();
    if (!inited) {
        // The table holds copies, so a text field changed later has no effect until Rebuild().
        localesDic[kLanguageEnglish] = English;
        localesDic[kLanguageFrench] = French;
        localesDic[kLanguageGerman] = German;
        localesDic[kLanguageRussian] = Russian;
        localesDic[kLanguageSpanish] = Spanish;
        localesDic[kLanguageItalian] = Italian;
        inited = true;
    }
    LocalizeText();
}

void TextLocalizer::Rebuild() {
    localesDic.clear();
    inited = false;
    // With this still set, LocalizeText would return early and leave the old text on the label.
    Localized = false;
    warnedEmpty_ = false;
    Init();
}

void TextLocalizer::LocalizeText() {
    const int language = GameData::Language();
    // The language is compared as well as the flag: text taken for 10 is replaced when the
    // language is now 30, even if no change was heard. Returning early also leaves a number placed
    // by SetText untouched.
    if (Localized && localizedLanguage_ == language) return;
    auto it = localesDic.find(language);
    if (it != localesDic.end()) {
        FormatedText = it->second;
    } else {
        auto english = localesDic.find(kLanguageEnglish);
        // An unknown language code falls back to English, and to the field itself while the table
        // has no entries.
        FormatedText = english != localesDic.end() ? english->second : English;
    }
    // A known language with an empty text stays empty. It is logged once, and only if English has
    // text, so a label left blank on purpose stays quiet.
    if (FormatedText.empty() && !English.empty() && !warnedEmpty_) {
        warnedEmpty_ = true;
        engine::Debug::LogWarningf("TextLocalizer: '%s' has no text for language %d",
                                   Object().Name().c_str(), language);
    }
    if (engine::Label* l = Target()) {
        if (const UIManager* ui = UIManager::Existing()) {
            l->SetFont(language == kLanguageRussian ? ui->FontRus : ui->Font);
        }
        l->SetText(FormatedText);
    }
    Localized = true;
    localizedLanguage_ = language;
}

void TextLocalizer::SetText(std::int32_t num) {
    if (!inited) Init();
    // Brings FormatedText up to date first, so that the number goes into the right language's
    // text.
    LocalizeText();
    if (engine::Label* l = Target()) l->SetText(GetFormatedText(num));
}

std::string TextLocalizer::GetFormatedText(std::int32_t num) const {
    if (FormatedText.empty()) return {};
    static constexpr std::string_view kPlaceholder = "{0}";
    const std::string value = std::to_string(num);
    std::string out;
    out.reserve(FormatedText.size() + value.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = FormatedText.find(kPlaceholder, from);
        if (at == std::string::npos) break;
        out.append(FormatedText, from, at - from);
        out += value;
        // The search resumes behind the placeholder. For "Level {0}" and 12 it is found at 6,
        // "Level " and "12" are appended, and `from` becomes 9, the end, so the tail adds nothing.
        from = at + kPlaceholder.size();
    }
    out.append(FormatedText, from, std::string::npos);
    return out;
}

void TextLocalizer::Animate() {
    engine::Label* l = Target();
    if (!l) return;
    // A second message restarts the display: the first one's shrink must not cut it short.
    if (animation_) StopRoutine(animation_);
    engine::SceneObject& o = l->Object();
    // Scaled to nothing before activation, or the label would show at full size during the delay
    // before the pop-in.
    o.GetTransform().SetLocalScale(kZero);
    o.SetActive(true);
    // Checked after the activation above, since the label may sit on this very object, which an
    // earlier run deactivated. On a hidden screen the label is left at full scale instead.
    if (!Object().ActiveInHierarchy()) {
        engine::Debug::LogWarningf("TextLocalizer: '%s' cannot animate while its screen is hidden",
                                   Object().Name().c_str());
        o.GetTransform().SetLocalScale(kOne);
        return;
    }
    animation_ = StartRoutine(AnimateRoutine());
}

engine::Routine TextLocalizer::AnimateRoutine() {
    if (engine::Label* l = label.Get()) {
        engine::Tween::ScaleTo(l->Object(), kOne, kPopSeconds, kPopDelay, engine::Ease::Spring);
    }
    // Counted from the start of the tween: 0.5 s delay and 0.5 s pop-in leave about one second at
    // full size.
    co_await engine::WaitSeconds(kHoldSeconds);
    float t = 0;
    for (;;) {
        // Fetched anew each frame, because the label may be destroyed between frames.
        engine::Label* l = label.Get();
        if (!l) co_return;
        engine::Transform& tr = l->GetTransform();
        const float k = engine::Clamp01(t);
        // The share removed grows with t. At 60 frames a second t rises by about 0.083, so the
        // passes take 0, then 8, then 17 percent of what remains, and the shrink is over in
        // roughly 0.2 s.
        tr.SetLocalScale(tr.LocalScale() + (kZero - tr.LocalScale()) * k);
        t += engine::Time::DeltaTime() * kShrinkRate;
        if (t > 1.0f) {
            l->Object().SetActive(false);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void TextLocalizer::Hide() {
    if (engine::Label* l = Target()) l->Object().SetActive(false);
}

void TextLocalizer::GameData_LanguageChanged(int /*language*/) {
    Localized = false;
    // The code passed with the event is not used: GameData::Language() must already return the new
    // language when the event is raised.
    LocalizeText();
}

void TextLocalizer::OnEnable() {
    Init();
    LocalizeText();
}

void TextLocalizer::Start() {
    Init();
}

void TextLocalizer::OnCreate() {
    // Listening from creation rather than from Start leaves no frame in which a change of
    // language could slip past a label that has already localised itself.
    if (!listening_) {
        GameData::LanguageChanged.Add([this](int language) { GameData_LanguageChanged(language); },
                                      this);
        listening_ = true;
    }
}

void TextLocalizer::OnDestroy() {
    // The listener captures `this` and must go before the component does.
    if (listening_) GameData::LanguageChanged.RemoveOwner(this);
    listening_ = false;
}

// ---------------------------------------------------------------- LanguageButton

void LanguageButton::Init() {
    // A filled table doubles as the mark that it has been built.
    if (!flagsDic.empty()) return;
    // The values are sprite names looked up through UIManager::FindSprite, not text for display,
    // so they must match the sprites' names exactly.
    flagsDic[kLanguageEnglish] = "English";
    flagsDic[kLanguageFrench] = "French";
    flagsDic[kLanguageGerman] = "Deutschland";
    flagsDic[kLanguageRussian] = "Russia";
    flagsDic[kLanguageSpanish] = "Spain";
    flagsDic[kLanguageItalian] = "Italy";
}

void LanguageButton::Refresh(int language) {
    Init();
    engine::UISprite* flag = FlagSprite.Get();
    if (!flag) return;
    auto it = flagsDic.find(language);
    if (it == flagsDic.end()) return;
    const UIManager* ui = UIManager::Existing();
    if (!ui) return;
    // A sprite that is not found leaves the previous flag in place.
    if (engine::SpritePtr sprite = ui->FindSprite(it->second)) flag->SetSprite(std::move(sprite));
}

void LanguageButton::OnEnable() {
    // Shows the language in use, not the one in the field Language.
    Refresh(GameData::Language());
}

}  // namespace Tundrix_Engine
