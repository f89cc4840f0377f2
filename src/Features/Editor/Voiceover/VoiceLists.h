#pragma once

#include "AI/Providers/ElevenLabsVoices.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Platform/Speech/SystemVoice.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace velotrine {

// Which voices the voiceover sheet offers, in which order and sections, and which voice it
// keeps chosen. Pure.
namespace VoiceLists {

using Voice = ElevenLabsVoices::Voice;

// How the lists are narrowed: the sheet's two toggles and the stored transcript language.
struct Filter {
    bool preferMatchingLanguage = false;
    bool favoritesOnly = false;
    QString languageID; // as EditorSettingsStore keeps it
};

// A favourite or a saved voice.
bool isPinned(const Voice& voice);

// Each keeps the order of `voices`.
QList<Voice> pinnedVoices(const QList<Voice>& voices);
// The pinned voices that match the language when the toggle is on (all of them when none
// matches).
QList<Voice> pinnedForPicker(const QList<Voice>& voices, const Filter& filter);
// The voices that match the language when the toggle is on (all when none matches).
QList<Voice> languageFilteredVoices(const QList<Voice>& voices, const Filter& filter);
// languageFilteredVoices without those of pinnedForPicker.
QList<Voice> otherForPicker(const QList<Voice>& voices, const Filter& filter);
// What the Voice menu offers, in its order.
QList<Voice> displayedVoices(const QList<Voice>& voices, const Filter& filter);

QList<SystemVoice> displayedMacVoices(const QList<SystemVoice>& voices, const Filter& filter);
struct MacVoiceSection {
    QString title;
    QList<SystemVoice> voices;
    bool operator==(const MacVoiceSection&) const = default;
};
// displayedMacVoices grouped by language title, in the order the titles first occur.
QList<MacVoiceSection> macVoiceSections(const QList<SystemVoice>& voices, const Filter& filter);

// "★ name — subtitle" for a pinned voice, "name — subtitle" otherwise.
QString entryLabel(const Voice& voice);
// The Voice menu: "Favorites & saved" and "All voices" sections when pinned voices are
// offered and the filter is off, else one entry per displayed voice.
std::vector<VelotrineMenuPicker::Option> voiceMenuOptions(const QList<Voice>& voices, const Filter& filter);
// The Speaker menu: one section per language title.
std::vector<VelotrineMenuPicker::Option> macVoiceMenuOptions(const QList<SystemVoice>& voices, const Filter& filter);

// "Favorites & saved only" after a load: off with no pinned voice; on when the chosen voice is
// pinned, when none is chosen, or when the chosen one is not in the account; off when it is an
// unpinned voice of the account.
bool favoritesOnlyAfterLoad(const QList<Voice>& voices, const QString& selectedID);

// The voice to choose so that the choice is offered: none when the selection already is (or
// nothing is offered); else the remembered voice when offered; else the first pinned, else
// the first offered voice.
std::optional<QString> visibleVoiceChoice(
    const QList<Voice>& displayed, const QString& selectedID, const QString& rememberedID);
// The same for system voices: the remembered voice, else the language default when offered,
// else the first offered voice.
std::optional<QString> visibleMacVoiceChoice(const QList<SystemVoice>& displayed, const QString& selectedID,
    const QString& rememberedID, const QString& languageDefaultID);

// "5 voices · 2 favorites · 1 saved.", "3 voices available.".
QString loadedVoicesStatus(const QList<Voice>& voices);
// "1 system voice on this computer.".
QString macVoicesStatus(qsizetype count);

} // namespace VoiceLists

} // namespace velotrine
