// The main, pause, settings, language, login and hint menus' objects: their panels, texts
// in the six languages, buttons and switches, and the frame-rate keeper.
#include "art/catalog.h"
#include "art/names.h"
#include "core/enums.h"
#include "data/game_data.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "scene/services_config.h"
#include "scene/ui_screens.h"
#include "scene/ui_skin.h"
#include "ui/menus.h"
#include "ui/switch_button.h"
#include "ui/text_localizer.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace scene {

namespace {

using namespace Tundrix_Engine;
namespace sprite = art::sprite;
using engine::Anchor;
using engine::SceneObject;
using engine::Transform;
using engine::Vec2;

// ---------------------------------------------------------------- texts
// English, French, German, Russian, Spanish, Italian. French puts a no-break space before
// "!", "?" and ":", so that the sign never starts a line of its own.

const LocalTexts kPlay{"Play", "Jouer", "Spielen", "Играть", "Jugar", "Gioca"};
const LocalTexts kEndless{"Endless", "Sans fin", "Endlos", "Бесконечный", "Sin fin", "Infinito"};
const LocalTexts kLevels{"Levels", "Niveaux", "Level", "Уровни", "Niveles", "Livelli"};

const LocalTexts kQuitTitle{"Quit", "Quitter", "Beenden", "Выход", "Salir", "Esci"};
const LocalTexts kQuitText{
    "Do you really want to quit the game?",    "Veux-tu vraiment quitter le jeu\u00a0?",
    "Möchtest du das Spiel wirklich beenden?", "Ты действительно хочешь выйти из игры?",
    "¿Seguro que quieres salir del juego?",    "Vuoi davvero uscire dal gioco?"};
const LocalTexts kQuitYes{"Quit", "Quitter", "Beenden", "Выйти", "Salir", "Esci"};
const LocalTexts kCancel{"Cancel", "Annuler", "Abbrechen", "Отмена", "Cancelar", "Annulla"};

const LocalTexts kPauseTitle{"Paused", "Pause", "Pause", "Пауза", "Pausa", "Pausa"};
const LocalTexts kResume{"Resume", "Reprendre", "Weiter", "Продолжить", "Continuar", "Riprendi"};
const LocalTexts kRestart{"Restart", "Recommencer", "Neu starten",
                          "Заново",  "Reiniciar",   "Ricomincia"};
const LocalTexts kMainMenu{"Main menu",    "Menu principal", "Hauptmenü",
                           "Главное меню", "Menú principal", "Menu principale"};

const LocalTexts kSettingsTitle{"Settings",  "Paramètres", "Einstellungen",
                                "Настройки", "Ajustes",    "Impostazioni"};
const LocalTexts kSound{"Sound", "Son", "Ton", "Звук", "Sonido", "Audio"};
const LocalTexts kMusic{"Music", "Musique", "Musik", "Музыка", "Música", "Musica"};
const LocalTexts kEffects{"Sound effects",    "Effets sonores",    "Soundeffekte",
                          "Звуковые эффекты", "Efectos de sonido", "Effetti sonori"};
const LocalTexts kVolume{"Volume", "Volume", "Lautstärke", "Громкость", "Volumen", "Volume"};
// What a switch says beside it: plainer than a mark over its icon.
const LocalTexts kOn{"On", "Oui", "An", "Вкл.", "Sí", "Sì"};
const LocalTexts kOff{"Off", "Non", "Aus", "Выкл.", "No", "No"};

const LocalTexts kVibration{"Vibration", "Vibrations", "Vibration",
                            "Вибрация",  "Vibración",  "Vibrazione"};
const LocalTexts kAimLine{"Aim line",      "Ligne de visée", "Ziellinie",
                          "Линия прицела", "Línea de mira",  "Linea di mira"};
const LocalTexts kTilt{"Tilt control", "Inclinaison", "Neigungssteuerung",
                       "Наклон",       "Inclinación", "Inclinazione"};
const LocalTexts kBallStyle{"Ball style", "Style des boules", "Kugelstil",
                            "Вид шаров",  "Estilo de bolas",  "Stile delle palline"};
const LocalTexts kLanguage{"Language", "Langue", "Sprache", "Язык", "Idioma", "Lingua"};
const LocalTexts kBattery{"Battery saver",    "Économie d'énergie", "Energiesparmodus",
                          "Энергосбережение", "Ahorro de batería",  "Risparmio batteria"};
const LocalTexts kClose{"Close", "Fermer", "Schließen", "Закрыть", "Cerrar", "Chiudi"};

const LocalTexts kLoginTitle{"Sign in", "Connexion",      "Anmelden",
                             "Вход",    "Iniciar sesión", "Accedi"};
const LocalTexts kLoginText{
    "Sign in to compare your scores with other players on the leaderboards.",
    "Connecte-toi pour comparer tes scores avec ceux des autres joueurs dans les classements.",
    "Melde dich an, um deine Punkte in den Bestenlisten mit anderen Spielern zu vergleichen.",
    "Войди, чтобы сравнивать свои очки с другими игроками в таблицах рекордов.",
    "Inicia sesión para comparar tus puntuaciones con las de otros jugadores en las "
    "clasificaciones.",
    "Accedi per confrontare i tuoi punteggi con quelli degli altri giocatori nelle classifiche."};
const LocalTexts kLoginOk{"Sign in", "Se connecter",   "Anmelden",
                          "Войти",   "Iniciar sesión", "Accedi"};
const LocalTexts kNotNow{"Not now", "Plus tard", "Später", "Не сейчас", "Ahora no", "Non ora"};

const LocalTexts kHintTitle{"How to play", "Comment jouer", "So wird gespielt",
                            "Как играть",  "Cómo jugar",    "Come si gioca"};
const LocalTexts kHintText{
    "Hold above the gun to aim and let go to shoot. Join three or more balls of one colour to "
    "pop them. Clear all the coloured balls to win!",
    "Maintiens au-dessus du canon pour viser, relâche pour tirer. Relie au moins trois boules "
    "d'une même couleur pour les faire éclater. Élimine toutes les boules colorées pour "
    "gagner\u00a0!",
    "Halte über der Kanone gedrückt, um zu zielen, und lass los, um zu schießen. Verbinde drei "
    "oder mehr Kugeln einer Farbe, damit sie platzen. Entferne alle farbigen Kugeln, um zu "
    "gewinnen!",
    "Удерживай над пушкой, чтобы прицелиться, и отпусти, чтобы выстрелить. Соедини три "
    "шара одного цвета или больше — и они лопнут. Убери все цветные шары, чтобы победить!",
    "Mantén pulsado sobre el cañón para apuntar y suelta para disparar. Junta tres o más bolas "
    "del mismo color para que exploten. ¡Elimina todas las bolas de colores para ganar!",
    "Tieni premuto sopra il cannone per mirare e rilascia per sparare. Unisci tre o più palline "
    "dello stesso colore per farle scoppiare. Elimina tutte le palline colorate per vincere!"};
// The captions under the main menu's round buttons: short, for a line about 96 units wide.
const LocalTexts kCaptionSettings{"Settings",  "Réglages", "Optionen",
                                  "Настройки", "Ajustes",  "Opzioni"};
const LocalTexts kCaptionLeaderboard{"Leaderboards", "Classements",   "Bestenlisten",
                                     "Рекорды",      "Clasificación", "Classifiche"};
const LocalTexts kCaptionShare{"Share", "Partager", "Teilen", "Поделиться", "Compartir", "Condividi"};
const LocalTexts kCaptionRate{"Rate", "Noter", "Bewerten", "Оценить", "Valorar", "Valuta"};
const LocalTexts kCaptionSignIn{"Sign in", "Connexion", "Anmelden", "Войти", "Entrar", "Accedi"};
const LocalTexts kCaptionSignOut{"Sign out", "Déconnexion", "Abmelden", "Выйти", "Salir", "Esci"};
const LocalTexts kCaptionSocial{"Community",  "Communauté", "Community",
                                "Сообщество", "Comunidad",  "Community"};
const LocalTexts kCaptionMoreGames{"More games",  "Autres jeux", "Mehr Spiele",
                                   "Другие игры", "Más juegos",  "Altri giochi"};
const LocalTexts kCaptionGold{"Gold edition", "Édition Gold", "Gold-Edition",
                              "Версия Gold",  "Edición Gold", "Edizione Gold"};
const LocalTexts kCaptionHelp{"How to play", "Comment jouer", "Anleitung",
                              "Как играть",  "Cómo jugar",    "Come si gioca"};

// The "How to play" page: one paragraph per thing to know, its subject first.
const LocalTexts kHelpTopics[] = {
    {"Aim: hold above the gun; the line shows where the ball will go. Let go to shoot.",
     "Viser\u00a0: maintiens au-dessus du canon, la ligne montre où ira la boule. Relâche pour "
     "tirer.",
     "Zielen: Halte über der Kanone gedrückt, die Linie zeigt, wohin die Kugel fliegt. Lass "
     "los, um zu schießen.",
     "Прицел: удерживай над пушкой — линия покажет, куда полетит шар. Отпусти, чтобы "
     "выстрелить.",
     "Apuntar: mantén pulsado sobre el cañón; la línea muestra adónde irá la bola. Suelta para "
     "disparar.",
     "Mirare: tieni premuto sopra il cannone, la linea mostra dove andrà la pallina. Rilascia "
     "per sparare."},
    {"Bank shots: the ball bounces off the side walls, so it reaches balls hidden behind "
     "others.",
     "Rebonds\u00a0: la boule rebondit sur les murs, pour atteindre celles cachées derrière "
     "les autres.",
     "Bandenschüsse: Die Kugel prallt von den Seitenwänden ab und erreicht so verdeckte Kugeln.",
     "Рикошет: шар отскакивает от боковых стен — так можно достать шары за другими.",
     "Rebotes: la bola rebota en las paredes laterales y llega a las que están escondidas.",
     "Sponde: la pallina rimbalza sulle pareti e raggiunge quelle nascoste dietro le altre."},
    {"Chains: three or more touching balls of one colour burst. Burst more with the next shot "
     "to keep the combo going and score more.",
     "Chaînes\u00a0: trois boules d'une couleur ou plus qui se touchent éclatent. Enchaîne au "
     "tir suivant pour garder le combo et marquer plus.",
     "Ketten: Drei oder mehr sich berührende Kugeln einer Farbe platzen. Triff beim nächsten "
     "Schuss wieder, dann läuft die Combo weiter.",
     "Цепочки: три и больше соприкасающихся шара одного цвета лопаются. Попади и следующим "
     "выстрелом — комбо продолжится, очков больше.",
     "Cadenas: tres o más bolas del mismo color que se tocan explotan. Acierta también en el "
     "siguiente tiro para seguir el combo.",
     "Catene: tre o più palline dello stesso colore che si toccano scoppiano. Fai centro anche "
     "al tiro dopo per continuare la combo."},
    {"Loose balls: balls that no longer hang from anything fall and are caught at the gun. A "
     "ball still hanging that reaches the gun ends the game.",
     "Boules libres\u00a0: celles qui ne tiennent plus à rien tombent et sont attrapées au "
     "canon. Une boule encore accrochée qui atteint le canon finit la partie.",
     "Lose Kugeln: Kugeln, die an nichts mehr hängen, fallen und werden an der Kanone "
     "gefangen. Erreicht eine hängende Kugel die Kanone, ist das Spiel aus.",
     "Свободные шары: те, что ни на чём не держатся, падают и ловятся у пушки. Если висящий "
     "шар дошёл до пушки, игра окончена.",
     "Bolas sueltas: las que ya no cuelgan de nada caen y se recogen en el cañón. Si una bola "
     "colgada llega al cañón, se acaba la partida.",
     "Palline libere: quelle non più appese cadono e vengono raccolte al cannone. Se una "
     "pallina appesa arriva al cannone, la partita finisce."},
    {"Coins: every ball caught at the gun is a coin, and the daily bonus gives more. Spend "
     "them on boosters and extra shots.",
     "Pièces\u00a0: chaque boule attrapée au canon est une pièce, et le bonus du jour en "
     "donne d'autres. Dépense-les en bonus et en tirs en plus.",
     "Münzen: Jede an der Kanone gefangene Kugel ist eine Münze, der Tagesbonus bringt mehr. "
     "Gib sie für Booster und Extraschüsse aus.",
     "Монеты: каждый пойманный у пушки шар — монета, ещё их даёт ежедневный бонус. Трать их "
     "на бонусы и дополнительные выстрелы.",
     "Monedas: cada bola recogida en el cañón es una moneda, y el bono diario da más. Gástalas "
     "en potenciadores y tiros extra.",
     "Monete: ogni pallina raccolta al cannone è una moneta, e il bonus del giorno ne dà altre. "
     "Spendile in potenziamenti e tiri extra."},
    {"Boosters: the gift button turns your next ball into a special one: a bomb, lightning, "
     "a freeze and more.",
     "Bonus\u00a0: le bouton cadeau change ta prochaine boule en boule spéciale\u00a0: "
     "bombe, éclair, gel et d'autres.",
     "Booster: Der Geschenk-Knopf macht deine nächste Kugel zu einer besonderen: Bombe, Blitz, "
     "Frost und mehr.",
     "Бонусы: кнопка с подарком превращает следующий шар в особый — бомбу, молнию, заморозку "
     "и другие.",
     "Potenciadores: el botón del regalo convierte tu próxima bola en una especial: bomba, "
     "rayo, hielo y más.",
     "Potenziamenti: il pulsante del regalo trasforma la prossima pallina in una speciale: "
     "bomba, fulmine, gelo e altro."},
    {"Keys: Left and Right turn the aim, Space or Up shoots, Down or Tab swaps the ball, P or "
     "Esc pauses, F11 is full screen. A game controller works too.",
     "Touches\u00a0: Gauche et Droite tournent la visée, Espace ou Haut tire, Bas ou Tab "
     "change de boule, P ou Échap met en pause, F11 passe en plein écran. Une manette marche "
     "aussi.",
     "Tasten: Links und Rechts drehen das Ziel, Leertaste oder Hoch schießt, Runter oder Tab "
     "wechselt die Kugel, P oder Esc pausiert, F11 ist Vollbild. Ein Gamepad geht auch.",
     "Клавиши: влево и вправо — прицел, пробел или вверх — выстрел, вниз или Tab — смена "
     "шара, P или Esc — пауза, F11 — полный экран. Геймпад тоже подойдёт.",
     "Teclas: Izquierda y Derecha giran la mira, Espacio o Arriba dispara, Abajo o Tab cambia "
     "la bola, P o Esc pausa, F11 pantalla completa. También vale un mando.",
     "Tasti: Sinistra e Destra girano la mira, Spazio o Su spara, Giù o Tab cambia pallina, P "
     "o Esc mette in pausa, F11 schermo intero. Va bene anche un controller."},
};

// Each language named in itself: the chooser reads the same in every language.
struct LanguageChoice {
    int code;
    std::string_view name;
    std::string_view flag;
    const char* button;
};
constexpr std::array<LanguageChoice, 6> kLanguages{{
    {kLanguageEnglish, "English", sprite::kFlagEnglish, "LanguageEnglish"},
    {kLanguageFrench, "Français", sprite::kFlagFrench, "LanguageFrench"},
    {kLanguageGerman, "Deutsch", sprite::kFlagGerman, "LanguageGerman"},
    {kLanguageItalian, "Italiano", sprite::kFlagItalian, "LanguageItalian"},
    {kLanguageSpanish, "Español", sprite::kFlagSpanish, "LanguageSpanish"},
    {kLanguageRussian, "Русский", sprite::kFlagRussian, "LanguageRussian"},
}};

// ---------------------------------------------------------------- sounds and buttons

// The interface's own sound source and the clips of its buttons.
struct Sounds {
    engine::Ref<engine::AudioSource> source;
    std::shared_ptr<engine::AudioClip> click, toggle, whoosh;

    void Play(const std::shared_ptr<engine::AudioClip>& clip) const {
        if (engine::AudioSource* s = source.Get(); s && clip) s->PlayOneShot(clip);
    }
};

Sounds MakeSounds(const ScreenContext& ctx) {
    Sounds s;
    SceneObject& o = ctx.scene.CreateObject("MenuSounds", &ctx.uiRoot.GetTransform());
    s.source = o.AddComponent<engine::AudioSource>();
    s.click = ctx.art.Clip(art::clip::kClick);
    s.toggle = ctx.art.Clip(art::clip::kToggle);
    s.whoosh = ctx.art.Clip(art::clip::kWhoosh);
    return s;
}

// `action` on every click of `button`, after the click's sound.
void OnClick(engine::Button& button, const Sounds& sounds, std::function<void()> action,
             bool toggle = false) {
    auto clip = toggle ? sounds.toggle : sounds.click;
    button.OnClick.Add(
        [sounds, clip, action = std::move(action)] {
            sounds.Play(clip);
            if (action) action();
        },
        &button);
}

// The switch's own press flips its setting; this only adds the sound.
void SwitchSound(SwitchButton& s, const Sounds& sounds) {
    if (auto* b = s.Object().GetComponent<engine::Button>()) OnClick(*b, sounds, {}, true);
}

void WhooshOnShow(Menu& menu, const Sounds& sounds) {
    menu.ShowStarted.Add([sounds] { sounds.Play(sounds.whoosh); }, &menu);
}

// An empty, zero-size element pinned to `anchor` of the parent: its children are placed
// from that point of the screen. With a design height, it shrinks on screens shorter than
// that.
Transform& Group(Transform& parent, std::string name, Anchor anchor, float designHeight = 0.0f) {
    SceneObject& o = engine::CreateUIObject(std::move(name), parent, {0, 0});
    engine::EnsureRect(o).SetAnchor(anchor, false);
    if (designHeight > 0.0f) o.AddComponent<ScreenFit>().DesignHeight = designHeight;
    return o.GetTransform();
}

// The height the main menu is laid out for: the game's own portrait screen.
constexpr float kMenuDesignHeight = 960.0f;
// Room kept free above and below a dialog fitted to a short screen.
constexpr float kDialogMargin = 16.0f;
// How far a dialog's panel sits above the screen's centre (its title ribbon is above it).
constexpr float kDialogLift = 20.0f;
// The top of the screen the banner takes while the pause dialog is up: a banner is about
// 0.156 of the screen's width high, 84 canvas units, and a little air below it.
constexpr float kBannerBand = 96.0f;

// A dialog like the skin's, with a shade of the given depth, centred in the screen below a
// band of `topBand` units kept free at the top.
DialogParts Dialog(const ScreenContext& ctx, Menu& menu, Vec2 size, const LocalTexts& title,
                   float shade = UiSkin::kShadeOpacity, float topBand = 0.0f) {
    DialogParts parts;
    parts.shade = &ctx.skin.MakeShade(menu, shade);
    // The panel, lifted, with the ribbon across its top edge, with room to spare: a screen
    // shorter than that shrinks the whole dialog.
    const float half = size.y * 0.5f + kDialogLift + UiSkin::kTitleHeight * 0.5f;
    Transform& fit =
        Group(menu.GetTransform(), "Fit", Anchor::Center, 2.0f * (half + kDialogMargin));
    fit.SetLocalPosition({0, -topBand * 0.5f, 0});
    fit.Object().GetComponent<ScreenFit>()->ReservedHeight = topBand;
    parts.panel = &ctx.skin.MakePanel(fit, "Panel", size, {0, kDialogLift});
    parts.panel->Rect().SetAnchor(Anchor::Center, false);
    menu.Panel = parts.panel->Object();
    menu.Animate = true;
    parts.title =
        ctx.skin.MakeTitle(parts.panel->GetTransform(), title, std::min(size.x + 40.0f, 500.0f));
    return parts;
}

// A ball picture as the title and the style switch draw it: the tinted ball with its white
// highlight.
engine::UISprite& Ball(const UiSkin& skin, Transform& parent, std::string name, float size,
                       Vec2 pos, engine::Color color) {
    engine::UISprite& ball =
        skin.MakeSprite(parent, std::move(name), sprite::kBall, {size, size}, pos);
    ball.SetColor(color);
    skin.MakeSprite(ball.GetTransform(), "Gloss", sprite::kBallGloss, {size, size});
    return ball;
}

// What a round button of the main menu is for, in small letters under it: an icon alone
// left the player guessing.
void Caption(const UiSkin& skin, Transform& parent, const std::string& button,
             const LocalTexts& texts, Vec2 buttonPos, float diameter, float width = 96) {
    LocalLabelParts l = skin.MakeLabel(parent, button + "Caption", texts, {width, 26},
                                       {buttonPos.x, buttonPos.y - diameter * 0.5f - 14},
                                       TextStyle::Light, 18);
    l.label->SetAlignment(engine::TextAlign::Center);
}

// ---------------------------------------------------------------- main menu

QuitMenu& BuildQuit(const ScreenContext& ctx, MainMenu& main, const Sounds& sounds) {
    const UiSkin& skin = ctx.skin;
    SceneObject& o = ctx.scene.CreateObject("QuitMenu", &main.GetTransform());
    UiSkin::FillScreen(o);
    QuitMenu& quit = o.AddComponent<QuitMenu>();
    o.SetActive(false);
    quit.ShowDuration = quit.HideDuration = 0.3f;
    DialogParts d = Dialog(ctx, quit, {420, 330}, kQuitTitle);
    Transform& p = d.panel->GetTransform();
    skin.MakeLabel(p, "Text", kQuitText, {360, 110}, {0, 40}, TextStyle::Dark, 32, true);
    PillButtonParts yes =
        skin.MakePillButton(p, "QuitYesButton", ButtonColor::Red, kQuitYes, {-96, -92}, {176, 80});
    OnClick(*yes.button, sounds, [&quit] { quit.OnQuitPressed(); });
    PillButtonParts no =
        skin.MakePillButton(p, "QuitNoButton", ButtonColor::Green, kCancel, {96, -92}, {176, 80});
    OnClick(*no.button, sounds, [&quit] { quit.OnCancelPressed(); });
    WhooshOnShow(quit, sounds);
    return quit;
}

// The "How to play" page: a tall panel of paragraphs, and the close button.
HelpMenu& BuildHelp(const ScreenContext& ctx, MainMenu& main, const Sounds& sounds) {
    const UiSkin& skin = ctx.skin;
    SceneObject& o = ctx.scene.CreateObject("HelpMenu", &main.GetTransform());
    UiSkin::FillScreen(o);
    HelpMenu& help = o.AddComponent<HelpMenu>();
    o.SetActive(false);
    help.ShowDuration = help.HideDuration = 0.3f;
    const Vec2 size{500, 830};
    DialogParts d = Dialog(ctx, help, size, kHintTitle);
    Transform& p = d.panel->GetTransform();
    constexpr float kTop = 312, kStep = 91;
    for (std::size_t i = 0; i < std::size(kHelpTopics); ++i) {
        LocalLabelParts l = skin.MakeLabel(
            p, "HelpTopic" + std::to_string(i), kHelpTopics[i], {450, 88},
            {0, kTop - kStep * static_cast<float>(i)}, TextStyle::Dark, 20, true);
        l.label->SetAlignment(engine::TextAlign::Left);
    }
    PillButtonParts close = skin.MakePillButton(p, "HelpCloseButton", ButtonColor::Blue, kClose,
                                                {0, -size.y * 0.5f + 54}, {240, 76});
    OnClick(*close.button, sounds, [&help] { help.OnClosePressed(); });
    WhooshOnShow(help, sounds);
    return help;
}

// Returns the menu's sound switch.
// The menu's own backdrop: the field's walls and gun stay out of the picture.
void MainBackdrop(const UiSkin& skin, Transform& root) {
    engine::UISprite& back = skin.MakeSprite(root, "Backdrop", sprite::kBackdrop, {});
    back.Rect().Stretch();
    back.SetColor(art::Catalog::DefaultBackdropColor());
    skin.MakeSprite(back.GetTransform(), "Vignette", sprite::kVignette, {}).Rect().Stretch();
}

// The corners: quit, and sound on and off. They stay in the screen's corners however wide it
// is.
SoundButton& MainCorners(const UiSkin& skin, Transform& root, MainMenu& main,
                         const Sounds& sounds) {
    Transform& topLeft = Group(root, "TopLeft", Anchor::TopLeft, kMenuDesignHeight);
    IconButtonParts quitButton = skin.MakeIconButton(topLeft, "QuitButton", sprite::kIconQuit,
                                                     ButtonColor::Red, {58, -58}, 76);
    // Asks first, as the back key does: a slip of the mouse must not end the game.
    OnClick(*quitButton.button, sounds, [&main] { main.OnPowerPressed(); });
    Caption(skin, topLeft, "QuitButton", kQuitTitle, {58, -58}, 76);
    Transform& topRight = Group(root, "TopRight", Anchor::TopRight, kMenuDesignHeight);
    SoundButton& sound = skin.MakeSwitch<SoundButton>(topRight, "MainSoundSwitch",
                                                      sprite::kIconSoundOn, ButtonColor::Orange,
                                                      {-58, -58}, 76);
    SwitchSound(sound, sounds);
    Caption(skin, topRight, "MainSoundSwitch", kSound, {-58, -58}, 76);
    return sound;
}

// The title, with its balls in random colours.
void MainTitle(const UiSkin& skin, Transform& top) {
    std::string name(services_config::kProductName);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    skin.MakeText(top, "Title", name, {470, 130}, {0, -190}, TextStyle::Title, 104);
    auto& title = top.Object().AddComponent<BallsGameTitle>();
    // The bright ones: a black ball reads as a hole in the dark backdrop.
    for (BallColor c : {BallColor::White, BallColor::Green, BallColor::Aqua, BallColor::Red,
                        BallColor::Blue, BallColor::Yellow, BallColor::Violet}) {
        title.Colors.push_back(art::Catalog::BallColor(c));
    }
    for (int i = 0; i < 7; ++i) {
        const float x = -192.0f + 64.0f * static_cast<float>(i);
        const float y = i % 2 == 0 ? -300.0f : -284.0f;
        title.Balls.push_back(Ball(skin, top, "TitleBall" + std::to_string(i), 56, {x, y},
                                   title.Colors[static_cast<std::size_t>(i)]));
    }
}

// The three ways to play.
void MainPlayButtons(const UiSkin& skin, Transform& middle, MainMenu& main,
                     const Sounds& sounds) {
    PillButtonParts play = skin.MakePillButton(middle, "PlayButton", ButtonColor::Green, kPlay,
                                               {0, 70}, {340, 92}, sprite::kIconPlay);
    OnClick(*play.button, sounds, [&main] { main.OnPlayPressed(); });
    PillButtonParts endless =
        skin.MakePillButton(middle, "EndlessButton", ButtonColor::Blue, kEndless, {0, -40},
                            {340, 92}, sprite::kIconEndless);
    OnClick(*endless.button, sounds, [&main] { main.OnPlayEndlessPressed(); });
    PillButtonParts levels =
        skin.MakePillButton(middle, "LevelsButton", ButtonColor::Purple, kLevels, {0, -150},
                            {340, 92}, sprite::kIconLevels);
    OnClick(*levels.button, sounds, [&main] { main.OnLevelsPressed(); });
}

// A round button of the main menu's two bottom rows.
struct RoundButton {
    const char* name;
    std::string_view icon;
    ButtonColor color;
    void (MainMenu::*press)();
    const LocalTexts* caption;
};


// The round buttons: settings, leaderboards, sharing, the store page and signing in (signing
// out in the same place once signed in).
void MainRoundButtons(const UiSkin& skin, Transform& bottom, MainMenu& main,
                      const Sounds& sounds) {
    const RoundButton row[] = {
        {"SettingsButton", sprite::kIconSettings, ButtonColor::Orange,
         &MainMenu::OnSettingsPressed, &kCaptionSettings},
        {"LeaderboardButton", sprite::kIconLeaderboard, ButtonColor::Blue,
         &MainMenu::OnLeaderboardPressed, &kCaptionLeaderboard},
        {"ShareGameButton", sprite::kIconShare, ButtonColor::Green, &MainMenu::OnSharePressed,
         &kCaptionShare},
        {"LikeButton", sprite::kIconLike, ButtonColor::Red, &MainMenu::OnLikePressed,
         &kCaptionRate},
        {"SignInButton", sprite::kIconSignIn, ButtonColor::Purple, &MainMenu::OnSignInPressed,
         &kCaptionSignIn},
    };
    for (std::size_t i = 0; i < std::size(row); ++i) {
        const RoundButton& r = row[i];
        const Vec2 at{-200.0f + 100.0f * static_cast<float>(i), 212};
        IconButtonParts b = skin.MakeIconButton(bottom, r.name, r.icon, r.color, at, 84);
        OnClick(*b.button, sounds, [&main, press = r.press] { (main.*press)(); });
        if (r.press == &MainMenu::OnSignInPressed) {
            main.SignInBtn = b.face->Object();
            // The caption goes with the button: signed in, the other one stands there.
            Caption(skin, b.face->GetTransform(), r.name, *r.caption, {0, 0}, 84);
        } else {
            Caption(skin, bottom, r.name, *r.caption, at, 84);
        }
    }
    IconButtonParts signOut = skin.MakeIconButton(bottom, "SignOutButton", sprite::kIconSignOut,
                                                  ButtonColor::Purple, {200, 212}, 84);
    OnClick(*signOut.button, sounds, [&main] { main.OnSignOutPressed(); });
    Caption(skin, signOut.face->GetTransform(), "SignOutButton", kCaptionSignOut, {0, 0}, 84);
    main.SignOutBtn = signOut.face->Object();
    signOut.face->Object().SetActive(false);
}

// The smaller links: the social page, the maker's games, the other edition.
void MainLinks(const UiSkin& skin, Transform& bottom, MainMenu& main, const Sounds& sounds) {
    const RoundButton row[] = {
        {"HelpButton", sprite::kIconInfo, ButtonColor::Purple, &MainMenu::OnHelpPressed,
         &kCaptionHelp},
        {"SocialButton", sprite::kIconSocial, ButtonColor::Blue, &MainMenu::OnFacebookPressed,
         &kCaptionSocial},
        {"MoreGamesButton", sprite::kIconMoreGames, ButtonColor::Green,
         &MainMenu::OnMoreGamesPressed, &kCaptionMoreGames},
        {"GoldButton", sprite::kIconGold, ButtonColor::Orange, &MainMenu::OnTundrixGoldPressed,
         &kCaptionGold},
    };
    auto& banners = bottom.Object().AddComponent<GameBanners>();
    for (std::size_t i = 0; i < std::size(row); ++i) {
        const RoundButton& r = row[i];
        const Vec2 at{-150.0f + 100.0f * static_cast<float>(i), 104};
        IconButtonParts b = skin.MakeIconButton(bottom, r.name, r.icon, r.color, at, 68);
        OnClick(*b.button, sounds, [&main, press = r.press] { (main.*press)(); });
        // The gold button may be hidden with its banner; its caption goes with it.
        Caption(skin, r.press == &MainMenu::OnTundrixGoldPressed ? b.face->GetTransform() : bottom,
                r.name, *r.caption, r.press == &MainMenu::OnTundrixGoldPressed ? Vec2{} : at, 68);
        if (r.press == &MainMenu::OnTundrixGoldPressed) {
            main.Tundrix_Gold_Banner = b.face->Object();
            banners.Banners.push_back(engine::Ref<SceneObject>(b.face->Object()));
        }
    }
    main.TundrixGoldAppId = std::string(services_config::kGoldAppId);
    main.MoreGamesAddress = std::string(services_config::kDeveloperPageAddress);
}

SoundButton& BuildMain(const ScreenContext& ctx, MainMenu& main, const Sounds& sounds) {
    const UiSkin& skin = ctx.skin;
    Transform& root = main.GetTransform();
    // A press anywhere on the menu is the menu's, never a shot into the field behind it.
    engine::EnsureRect(main.Object()).SetPointerTarget(true);
    MainBackdrop(skin, root);

    // Laid out for the portrait screen; on a shorter one (a tablet) every group shrinks by
    // the same factor about its own edge, which keeps the 960-unit picture in proportion.
    Transform& top = Group(root, "Top", Anchor::Top, kMenuDesignHeight);
    Transform& middle = Group(root, "Middle", Anchor::Center, kMenuDesignHeight);
    Transform& bottom = Group(root, "Bottom", Anchor::Bottom, kMenuDesignHeight);

    SoundButton& sound = MainCorners(skin, root, main, sounds);
    MainTitle(skin, top);
    MainPlayButtons(skin, middle, main, sounds);
    MainRoundButtons(skin, bottom, main, sounds);
    MainLinks(skin, bottom, main, sounds);

    engine::Label& version =
        skin.MakeText(Group(root, "BottomRight", Anchor::BottomRight, kMenuDesignHeight), "Version",
                      "", {150, 30}, {-82, 26}, TextStyle::Light, 20);
    version.SetAlignment(engine::TextAlign::Right);
    root.Object().AddComponent<GameVersion>().VersionText = version;

    main.QuitDialog = BuildQuit(ctx, main, sounds);
    main.HelpDialog = BuildHelp(ctx, main, sounds);
    return sound;
}

// ---------------------------------------------------------------- pause

// The words "On" and "Off" for `sw`, one shown at a time, centred on `pos`.
void StateWords(const UiSkin& skin, Transform& parent, SwitchButton& sw, Vec2 pos, Vec2 size,
                float fontSize, engine::TextAlign align = engine::TextAlign::Center) {
    for (bool on : {true, false}) {
        LocalLabelParts state = skin.MakeLabel(parent, sw.Object().Name() + (on ? "On" : "Off"),
                                               on ? kOn : kOff, size, pos, TextStyle::Dark,
                                               fontSize);
        state.label->SetAlignment(align);
        (on ? sw.OnText : sw.OffText) = state.label->Object();
    }
    // Built in a live hierarchy, the switch has shown its state before it had the words.
    if (sw.Object().ActiveInHierarchy()) sw.OnInit();
}

void BuildPause(const ScreenContext& ctx, PauseMenu& pause, const Sounds& sounds) {
    const UiSkin& skin = ctx.skin;
    // The field is already darkened behind the dialog (the camera's shadow). The banner the
    // dialog brings along holds the top of the screen.
    DialogParts d = Dialog(ctx, pause, {440, 560}, kPauseTitle, 0.3f, kBannerBand);
    Transform& p = d.panel->GetTransform();
    PillButtonParts resume = skin.MakePillButton(p, "ResumeButton", ButtonColor::Green, kResume,
                                                 {0, 150}, {340, 92}, sprite::kIconPlay);
    OnClick(*resume.button, sounds, [&pause] { pause.OnResumePressed(); });
    PillButtonParts restart =
        skin.MakePillButton(p, "PauseRestartButton", ButtonColor::Orange, kRestart, {0, 48},
                            {340, 92}, sprite::kIconRestart);
    OnClick(*restart.button, sounds, [&pause] { pause.OnRestartPressed(); });
    PillButtonParts home = skin.MakePillButton(p, "PauseMainMenuButton", ButtonColor::Purple,
                                               kMainMenu, {0, -54}, {340, 92}, sprite::kIconHome);
    OnClick(*home.button, sounds, [&pause] { pause.OnMainMenuPressed(); });

    // The switches a player reaches for in the middle of a level, each with its state in
    // words under it.
    const float y = -160, d76 = 76;
    SwitchButton* switches[] = {
        &skin.MakeSwitch<SoundButton>(p, "PauseSoundSwitch", sprite::kIconSoundOn,
                                      ButtonColor::Orange, {-135, y}, d76),
        &skin.MakeSwitch<VibroButton>(p, "PauseVibroSwitch", sprite::kIconVibration,
                                      ButtonColor::Green, {-45, y}, d76),
        &skin.MakeSwitch<AimButton>(p, "PauseAimSwitch", sprite::kIconAim, ButtonColor::Blue,
                                    {45, y}, d76),
        &skin.MakeSwitch<AccelerometerButton>(p, "PauseTiltSwitch", sprite::kIconTilt,
                                              ButtonColor::Purple, {135, y}, d76),
    };
    const float xs[] = {-135, -45, 45, 135};
    for (std::size_t i = 0; i < std::size(switches); ++i) {
        SwitchSound(*switches[i], sounds);
        StateWords(skin, p, *switches[i], {xs[i], y - d76 * 0.5f - 14}, {60, 26}, 20);
    }

    // For trying the campaign out: a badge on the panel's corner.
    IconButtonParts next = skin.MakeIconButton(p, "PauseNextLevelButton", sprite::kIconNext,
                                               ButtonColor::Green, {192, -262}, 64);
    OnClick(*next.button, sounds, [&pause] { pause.NextLevelPressed(); });
    pause.NextLevelBtn = next.face->Object();
    next.face->Object().SetActive(false);
    WhooshOnShow(pause, sounds);
}

// ---------------------------------------------------------------- settings

// The settings dialog's rows: each setting's button on the left, what it is in the middle,
// and for a switch its state, "On" or "Off", on the right.
struct SettingsRows {
    static constexpr float kRowTop = 292, kRowStep = 66, kButtonX = -165, kDiameter = 58;
    static constexpr float kStateX = 165;

    const UiSkin& skin;
    Transform& panel;

    static float Y(int row) { return kRowTop - kRowStep * static_cast<float>(row); }
    static Vec2 At(int row) { return Vec2{kButtonX, Y(row)}; }
    // `width` leaves room for what stands at the row's right end.
    LocalLabelParts Caption(int row, const char* name, const LocalTexts& texts,
                            float width = 300) const {
        LocalLabelParts l = skin.MakeLabel(panel, name, texts, {width, 52},
                                           {-110 + width * 0.5f, Y(row)}, TextStyle::Dark, 30);
        l.label->SetAlignment(engine::TextAlign::Left);
        return l;
    }
    // A switch's row: the switch, its caption and the words of its state.
    template <class S>
    S& Switch(int row, const char* name, std::string_view icon, ButtonColor color,
              const char* captionName, const LocalTexts& caption, const Sounds& sounds) const {
        S& s = skin.MakeSwitch<S>(panel, name, icon, color, At(row), kDiameter);
        SwitchSound(s, sounds);
        Caption(row, captionName, caption, 210);
        StateWords(skin, panel, s, {kStateX, Y(row)}, {90, 52}, 30, engine::TextAlign::Right);
        return s;
    }
};

// The volume: down on the left, the value, up on the right.
void SettingsVolume(const SettingsRows& rows, const Sounds& sounds) {
    const UiSkin& skin = rows.skin;
    const float y = SettingsRows::Y(2);
    SceneObject& row = engine::CreateUIObject("VolumeRow", rows.panel, {0, 0});
    auto& control = row.AddComponent<VolumeControl>();
    rows.Caption(2, "VolumeLabel", kVolume, 130);
    engine::Label& value = skin.MakeText(rows.panel, "VolumeValue", "100%", {90, 52},
                                         {80, y}, TextStyle::Dark, 30);
    value.SetAlignment(engine::TextAlign::Right);
    control.ValueText = value;
    const float d = SettingsRows::kDiameter;
    IconButtonParts down = skin.MakeIconButton(rows.panel, "VolumeDownButton", sprite::kIconMinus,
                                               ButtonColor::Orange, SettingsRows::At(2), d);
    OnClick(*down.button, sounds, [&control] { control.Change(-1); });
    IconButtonParts up = skin.MakeIconButton(rows.panel, "VolumeUpButton", sprite::kIconPlus,
                                             ButtonColor::Orange, {SettingsRows::kStateX + 10, y}, d);
    OnClick(*up.button, sounds, [&control] { control.Change(1); });
}

// Music, sound effects and the volume, vibration, the aim line and tilt. The sound switch
// of the main menu's corner (and of the pause dialog) turns everything off at once; these
// set what plays when it is on.
void SettingsSwitches(const SettingsRows& rows, const Sounds& sounds) {
    rows.Switch<MusicButton>(0, "MusicSwitch", sprite::kIconMusic, ButtonColor::Orange,
                             "MusicLabel", kMusic, sounds);
    rows.Switch<EffectsButton>(1, "EffectsSwitch", sprite::kIconSoundOn, ButtonColor::Orange,
                               "EffectsLabel", kEffects, sounds);
    SettingsVolume(rows, sounds);
    rows.Switch<VibroButton>(3, "VibroSwitch", sprite::kIconVibration, ButtonColor::Green,
                             "VibroLabel", kVibration, sounds);
    rows.Switch<AimButton>(4, "AimSwitch", sprite::kIconAim, ButtonColor::Blue, "AimLabel",
                           kAimLine, sounds);
    rows.Switch<AccelerometerButton>(5, "TiltSwitch", sprite::kIconTilt, ButtonColor::Purple,
                                     "TiltLabel", kTilt, sounds);
}

// The ball style: the face shows the style in use, a plain ball or a colour figure.
void SettingsBallStyle(const SettingsRows& rows, SettingsMenu& settings, const Sounds& sounds) {
    const UiSkin& skin = rows.skin;
    IconButtonParts style =
        skin.MakeIconButton(rows.panel, "BallStyleButton", sprite::kIconBallStyle,
                            ButtonColor::Blue, rows.At(6), SettingsRows::kDiameter);
    const Vec2 facePos = style.icon->GetTransform().LocalPosition().XY();
    const float face = SettingsRows::kDiameter * 0.6f;
    style.icon->Object().SetActive(false);
    Transform& st = style.face->GetTransform();
    engine::UISprite& plain =
        Ball(skin, st, "SimpleStyle", face, facePos, art::Catalog::BallColor(BallColor::Red));
    engine::UISprite& figure =
        skin.MakeSprite(st, "ColorBlindStyle", sprite::kBallFigureRed, {face, face}, facePos);
    settings.SimpleBallStyle = plain.Object();
    settings.ColorBlindStyle = figure.Object();
    SceneObject& styleObj = style.face->Object();
    auto& styleButton = styleObj.AddComponent<BallStyleButton>();
    styleButton.Normal = plain.Object();
    styleButton.ColorFigured = figure.Object();
    auto& styles = styleObj.AddComponent<BallsStylesIcon>();
    styles.Styles = {BallStyle::Simple, BallStyle::ColorBlind};
    OnClick(
        *style.button, sounds, [&settings] { settings.OnBallsStylePressed(); }, true);
    rows.Caption(6, "BallStyleLabel", kBallStyle);
}

// The language: the flag of the language in use opens the chooser.
void SettingsLanguage(const SettingsRows& rows, SettingsMenu& settings, const Sounds& sounds) {
    engine::UISprite& flag =
        rows.skin.MakeSprite(rows.panel, "LanguageButton", sprite::kFlagEnglish, {72, 48},
                             rows.At(7));
    flag.SetPreserveAspect(true);
    flag.Rect().SetPointerTarget(true);
    auto& flagButton = flag.Object().AddComponent<engine::Button>();
    auto& language = flag.Object().AddComponent<LanguageButton>();
    language.FlagSprite = flag;
    settings.LanguageBtn = language;
    OnClick(flagButton, sounds, [&settings] { settings.OnLanguagePressed(); });
    rows.Caption(7, "LanguageLabel", kLanguage);
}

// Battery saving: the icon shows the frame rate, 60 or 30, and the words whether the saver is
// on, as the switches above it say theirs.
void SettingsBattery(const SettingsRows& rows, const Sounds& sounds) {
    const UiSkin& skin = rows.skin;
    IconButtonParts battery =
        skin.MakeIconButton(rows.panel, "SaveBatteryButton", sprite::kIconBattery60,
                            ButtonColor::Green, rows.At(8), SettingsRows::kDiameter);
    engine::UISprite& slow = skin.MakeSprite(
        battery.face->GetTransform(), "Icon30", sprite::kIconBattery30,
        battery.icon->Rect().SizeDelta(), battery.icon->GetTransform().LocalPosition().XY());
    slow.SetPreserveAspect(true);
    auto& saver = battery.face->Object().AddComponent<SaveBattteryButton>();
    saver.Icon60fps = battery.icon->Object();
    saver.Icon30fps = slow.Object();
    OnClick(
        *battery.button, sounds, [&saver] { saver.OnClick(); }, true);
    saver.LabelText = *rows.Caption(8, "BatteryLabel", kBattery, 210).texts;
    for (bool on : {true, false}) {
        LocalLabelParts word =
            skin.MakeLabel(rows.panel, on ? "SaveBatteryOn" : "SaveBatteryOff", on ? kOn : kOff,
                           {90, 52}, {SettingsRows::kStateX, SettingsRows::Y(8)},
                           TextStyle::Dark, 30);
        word.label->SetAlignment(engine::TextAlign::Right);
        (on ? saver.OnText : saver.OffText) = word.label->Object();
    }
    // Built in a live hierarchy, the button has shown its state before it had the words.
    if (saver.Object().ActiveInHierarchy()) saver.Refresh();
}

void BuildSettings(const ScreenContext& ctx, SettingsMenu& settings, const Sounds& sounds) {
    const UiSkin& skin = ctx.skin;
    const Vec2 size{460, 780};
    DialogParts d = Dialog(ctx, settings, size, kSettingsTitle);
    const SettingsRows rows{skin, d.panel->GetTransform()};
    SettingsSwitches(rows, sounds);
    SettingsBallStyle(rows, settings, sounds);
    SettingsLanguage(rows, settings, sounds);
    SettingsBattery(rows, sounds);

    PillButtonParts close =
        skin.MakePillButton(rows.panel, "SettingsCloseButton", ButtonColor::Blue, kClose,
                            {0, -size.y * 0.5f + 58}, {240, 80});
    OnClick(*close.button, sounds, [&settings] { settings.OnClosePressed(); });
    WhooshOnShow(settings, sounds);
}

// ---------------------------------------------------------------- language chooser

void BuildLanguage(const ScreenContext& ctx, LanguageMenu& chooser, const Sounds& sounds) {
    const UiSkin& skin = ctx.skin;
    DialogParts d = Dialog(ctx, chooser, {440, 600}, kLanguage);
    Transform& p = d.panel->GetTransform();
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        const LanguageChoice& c = kLanguages[i];
        const float x = i % 2 == 0 ? -100.0f : 100.0f;
        // Rows far enough apart that the mark on a flag's corner stays clear of the name
        // under the flag above.
        const float y = 180.0f - 160.0f * static_cast<float>(i / 2);
        engine::UISprite& flag = skin.MakeSprite(p, c.button, c.flag, {150, 100}, {x, y});
        flag.SetPreserveAspect(true);
        flag.Rect().SetPointerTarget(true);
        auto& button = flag.Object().AddComponent<engine::Button>();
        // No flag sprite of its own: the button stands for its language and keeps its flag.
        auto& lb = flag.Object().AddComponent<LanguageButton>();
        lb.Language = c.code;
        OnClick(button, sounds, [&chooser, &lb] { chooser.OnLanguageSelectPressed(&lb); });

        engine::Label& name = skin.MakeText(flag.GetTransform(), "Name", c.name, {180, 40},
                                            {0, -72}, TextStyle::Dark, 30);
        if (c.code == kLanguageRussian) name.SetFont(UiSkin::CyrillicFont());

        engine::UISprite& mark = skin.MakeSprite(flag.GetTransform(), "Current",
                                                 sprite::kButtonRoundGreen, {46, 46}, {66, 38});
        skin.MakeSprite(mark.GetTransform(), "Check", sprite::kIconCheck, {26, 26}, {0, 2})
            .SetPreserveAspect(true);
        chooser.Marks.push_back({c.code, engine::Ref<SceneObject>(mark.Object())});
    }
    WhooshOnShow(chooser, sounds);
}

// ---------------------------------------------------------------- sign-in offer

void BuildLogin(const ScreenContext& ctx, LoginMenu& login, const Sounds& sounds) {
    const UiSkin& skin = ctx.skin;
    DialogParts d = Dialog(ctx, login, {440, 470}, kLoginTitle);
    Transform& p = d.panel->GetTransform();
    skin.MakeLabel(p, "Text", kLoginText, {380, 150}, {0, 70}, TextStyle::Dark, 30, true);
    PillButtonParts ok = skin.MakePillButton(p, "LoginOkButton", ButtonColor::Green, kLoginOk,
                                             {0, -66}, {320, 88}, sprite::kIconSignIn);
    OnClick(*ok.button, sounds, [&login] { login.OnOkPressed(); });
    PillButtonParts later = skin.MakePillButton(p, "LoginCancelButton", ButtonColor::Purple,
                                                kNotNow, {0, -166}, {320, 88});
    OnClick(*later.button, sounds, [&login] { login.OnCancelPressed(); });
    WhooshOnShow(login, sounds);
}

// ---------------------------------------------------------------- first-level hint

void BuildInfo(const ScreenContext& ctx, InfoMenu& info, const Sounds& sounds) {
    const UiSkin& skin = ctx.skin;
    // No shade and nothing that takes the pointer but the close button: the field stays
    // playable under the hint, and the first shot puts it away. It sits high, over the top
    // rows, clear of the level's title in the middle of the screen and of the gun.
    // Narrow enough to leave the star bar at the right edge in sight.
    const Vec2 size{416, 270};
    Transform& fit = Group(info.GetTransform(), "Fit", Anchor::Top, kMenuDesignHeight);
    engine::UISprite& panel = skin.MakePanel(
        fit, "Panel", size, {0, -(size.y * 0.5f + UiSkin::kTitleHeight * 0.5f + 100)});
    panel.Rect().SetAnchor(Anchor::Center, false);
    info.Panel = panel.Object();
    info.Animate = true;
    Transform& p = panel.GetTransform();
    skin.MakeTitle(p, kHintTitle, 456);
    skin.MakeLabel(p, "Text", kHintText, {376, 176}, {0, -24}, TextStyle::Dark, 27, true);
    IconButtonParts close =
        skin.MakeIconButton(p, "InfoCloseButton", sprite::kIconClose, ButtonColor::Red,
                            {size.x * 0.5f - 30, -size.y * 0.5f + 8}, 60);
    OnClick(*close.button, sounds, [&info] { info.OnClosePressed(); });
    WhooshOnShow(info, sounds);
}

}  // namespace

void BuildMenuScreens(const ScreenContext& ctx, MainMenu& main, PauseMenu& pause,
                      SettingsMenu& settings, LanguageMenu& language, LoginMenu& login,
                      InfoMenu& info) {
    const Sounds sounds = MakeSounds(ctx);
    BuildMain(ctx, main, sounds);
    BuildPause(ctx, pause, sounds);
    BuildSettings(ctx, settings, sounds);
    BuildLanguage(ctx, language, sounds);
    BuildLogin(ctx, login, sounds);
    BuildInfo(ctx, info, sounds);
    // The frame rate follows the battery saver whichever screen is up.
    ctx.uiRoot.AddComponent<TargetFramerate>();
}

}  // namespace scene
