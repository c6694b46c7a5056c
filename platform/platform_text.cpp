/*
 * Finds the built-in texts by text number and language column, and fills the one placeholder a
 * text may hold. The language is worked out anew at each call, so a change shows in the next text
 * fetched, while strings already handed out keep their old language. The only changeable state is
 * gOverride, written by SetTextLanguage and read through Current(); it is plain shared data, so
 * setting and reading it belong on one thread.
 */
#include "platform/platform_text.h"

#include "engine/base/app.h"

#include <array>
#include <cstddef>

namespace engine::platform {

namespace {

// These values are column numbers: each Row lists its texts in this order, and kLanguages in
// TextLanguage() repeats it. A new language goes before kLangCount and needs a text in every Row,
// since a Row with too few still compiles and leaves its last columns empty.
enum Lang : std::size_t { kEn, kFr, kDe, kIt, kRu, kEs, kLangCount };

using Row = std::array<std::string_view, kLangCount>;

// Rows are found by position, so they must stand in the order of TextId; the names above them are
// only comments. One row too many fails to compile, but one too few leaves an empty row at the
// end.
constexpr std::array<Row, static_cast<std::size_t>(TextId::kCount)> kTexts = {{
    // CopiedToClipboard
    {"Copied to clipboard", "Copié dans le presse-papiers", "In die Zwischenablage kopiert",
     "Copiato negli appunti", "Скопировано в буфер обмена", "Copiado al portapapeles"},
    // CopyFailed
    {"Could not copy to the clipboard", "Impossible de copier dans le presse-papiers",
     "Kopieren in die Zwischenablage fehlgeschlagen", "Impossibile copiare negli appunti",
     "Не удалось скопировать в буфер обмена", "No se pudo copiar al portapapeles"},
    // AdBadge
    {"AD", "PUB", "ANZEIGE", "ANNUNCIO", "РЕКЛАМА", "ANUNCIO"},
    // Close
    {"Close", "Fermer", "Schließen", "Chiudi", "Закрыть", "Cerrar"},
    // RewardIn
    {"Reward in {0} s", "Récompense dans {0} s", "Belohnung in {0} s", "Premio tra {0} s",
     "Награда через {0} с", "Recompensa en {0} s"},
    // WatchToEnd
    {"Watch to the end to get your reward", "Regarde jusqu'au bout pour ta récompense",
     "Bis zum Ende ansehen, um die Belohnung zu erhalten", "Guarda fino alla fine per il premio",
     "Досмотри до конца, чтобы получить награду", "Mira hasta el final para recibir el premio"},
    // HousePromotion
    {"A {0} promotion", "Une promotion {0}", "Eine {0}-Aktion", "Una promozione {0}",
     "Акция {0}", "Una promoción de {0}"},
    // Leaderboards
    {"Leaderboards", "Classements", "Bestenlisten", "Classifiche", "Рекорды", "Clasificaciones"},
    // AllTime
    {"All time", "Tous les temps", "Gesamt", "Tutti i tempi", "За всё время", "Histórico"},
    // ThisWeek
    {"This week", "Semaine", "Woche", "Settimana", "Неделя", "Semana"},
    // Today
    {"Today", "Aujourd'hui", "Heute", "Oggi", "Сегодня", "Hoy"},
    // NoEntries
    {"No entries yet", "Pas encore de résultats", "Noch keine Einträge", "Ancora nessun risultato",
     "Пока нет результатов", "Todavía no hay resultados"},
    // PlayerLine
    {"Playing as {0}", "Joueur : {0}", "Spieler: {0}", "Giocatore: {0}", "Игрок: {0}",
     "Jugador: {0}"},
    // ChangeName
    {"Change name", "Changer de nom", "Name ändern", "Cambia nome", "Сменить имя",
     "Cambiar nombre"},
    // YourName
    {"Your name: {0}", "Ton nom : {0}", "Dein Name: {0}", "Il tuo nome: {0}", "Твоё имя: {0}",
     "Tu nombre: {0}"},
    // NameHint
    {"Type your name, Enter to keep it", "Tape ton nom, Entrée pour le garder",
     "Tippe deinen Namen, Enter zum Speichern", "Scrivi il tuo nome, Invio per salvarlo",
     "Введи своё имя, Enter — сохранить", "Escribe tu nombre, Intro para guardarlo"},
    // CannotOpenPage
    {"This page can't be opened on this computer",
     "Cette page ne peut pas s'ouvrir sur cet ordinateur",
     "Diese Seite lässt sich auf diesem Computer nicht öffnen",
     "Questa pagina non si può aprire su questo computer",
     "Эту страницу нельзя открыть на этом компьютере",
     "Esta página no se puede abrir en este ordenador"},
}};

constexpr int kCreativeCount = 4;
// The first index is the promotion, the second the CreativeLine, so the headline row stands before
// the tagline row. kCreativeCount is also the modulus in CreativeText and has to grow with this
// table.
constexpr std::array<std::array<Row, 2>, kCreativeCount> kCreatives = {{
    {{{"More levels every week!", "Nouveaux niveaux chaque semaine !", "Jede Woche neue Level!",
       "Nuovi livelli ogni settimana!", "Новые уровни каждую неделю!",
       "¡Niveles nuevos cada semana!"},
      {"Fresh puzzle packs for Gold players", "Des packs inédits pour les joueurs Gold",
       "Neue Rätselpakete für Gold-Spieler", "Pacchetti inediti per i giocatori Gold",
       "Свежие наборы головоломок для Gold", "Paquetes nuevos para jugadores Gold"}}},
    {{{"No breaks. All the fun.", "Sans pause. Que du plaisir.", "Keine Pausen. Nur Spaß.",
       "Niente pause. Solo divertimento.", "Без пауз. Только игра.",
       "Sin pausas. Toda la diversión."},
      {"Play without ads with {0}", "Joue sans publicité avec {0}",
       "Ohne Werbung spielen mit {0}", "Gioca senza pubblicità con {0}",
       "Играй без рекламы с {0}", "Juega sin anuncios con {0}"}}},
    {{{"A gift every day", "Un cadeau chaque jour", "Jeden Tag ein Geschenk",
       "Un regalo ogni giorno", "Подарок каждый день", "Un regalo cada día"},
      {"Gold members get double daily gifts", "Les membres Gold reçoivent le double",
       "Gold-Mitglieder bekommen doppelt so viel", "I membri Gold ricevono il doppio",
       "Участники Gold получают вдвое больше", "Los miembros Gold reciben el doble"}}},
    {{{"Beat your friends' records", "Bats les records de tes amis",
       "Schlag die Rekorde deiner Freunde", "Batti i record dei tuoi amici",
       "Побей рекорды друзей", "Supera los récords de tus amigos"},
      {"Climb the weekly leaderboards", "Grimpe dans le classement de la semaine",
       "Steig in der Wochenwertung auf", "Scala la classifica settimanale",
       "Поднимайся в недельном рейтинге", "Sube en la clasificación semanal"}}},
}};

std::optional<int> gOverride;

// A number that matches none of the cases falls to English, so the result is always a valid
// column.
Lang LangOf(int language) {
    switch (static_cast<SystemLanguage>(language)) {
        case SystemLanguage::French:
            return kFr;
        case SystemLanguage::German:
            return kDe;
        case SystemLanguage::Italian:
            return kIt;
        case SystemLanguage::Russian:
            return kRu;
        case SystemLanguage::Spanish:
            return kEs;
        default:
            return kEn;
    }
}

Lang Current() {
    // This tests whether an override is present, not its value, so a language numbered 0 can be
    // set too. An override without texts of its own gives English, not the system language.
    return LangOf(gOverride ? *gOverride : Application::SystemLanguage());
}

}  // namespace

std::string_view Text(TextId id) {
    const auto i = static_cast<std::size_t>(id);
    // This catches kCount and also a negative id, which becomes a huge std::size_t. Otherwise the
    // view points into a string literal and stays valid after a language change.
    if (i >= kTexts.size()) return {};
    return kTexts[i][Current()];
}

std::string HouseBrand() {
    return Application::Identity().name + " Gold";
}

std::string HousePromotionLine() {
    return Format(Text(TextId::HousePromotion), Application::Identity().name);
}

std::string CreativeText(int creative, CreativeLine line) {
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: -1 gives -1, then 3, then 3, while 6 gives 2, then 6, then 2.
    const int n = ((creative % kCreativeCount) + kCreativeCount) % kCreativeCount;
    return Format(kCreatives[static_cast<std::size_t>(n)][static_cast<std::size_t>(line)][Current()],
                  HouseBrand());
}

std::string Format(std::string_view pattern, std::string_view value) {
    std::string out(pattern);
    // Only the first placeholder is replaced, and the inserted value is not searched again. A
    // pattern without one comes back unchanged, which lets CreativeText pass all its lines through
    // here.
    const std::size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, value);
    return out;
}

void SetTextLanguage(std::optional<int> language) {
    gOverride = language;
}

int TextLanguage() {
    // The reverse of LangOf, in the order of Lang. After an override with a language that has no
    // texts, this reports English and not the number that was set.
    static constexpr SystemLanguage kLanguages[kLangCount] = {
        SystemLanguage::English, SystemLanguage::French,  SystemLanguage::German,
        SystemLanguage::Italian, SystemLanguage::Russian, SystemLanguage::Spanish};
    return static_cast<int>(kLanguages[Current()]);
}

bool TextLanguageIsCyrillic() {
    return Current() == kRu;
}

}  // namespace engine::platform
