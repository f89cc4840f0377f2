#include "Features/Editor/Voiceover/VoiceLists.h"

#include <QSet>

namespace velotrine::VoiceLists {

namespace {

template <typename V> QList<V> matchingOrAll(const QList<V>& voices, const Filter& filter)
{
    if (!filter.preferMatchingLanguage)
        return voices;
    QList<V> matching;
    for (const V& voice : voices)
        if (voice.matchesTranscriptLanguage(filter.languageID))
            matching.append(voice);
    return matching.isEmpty() ? voices : matching;
}

VelotrineMenuPicker::Option header(const QString& title)
{
    VelotrineMenuPicker::Option option;
    option.title = title;
    option.kind = VelotrineMenuPicker::Option::Kind::sectionHeader;
    return option;
}

VelotrineMenuPicker::Option entry(const QString& id, const QString& title)
{
    VelotrineMenuPicker::Option option;
    option.value = id;
    option.title = title;
    return option;
}

QString plural(qsizetype count, const char* one, const char* many)
{
    return QString::number(count) + QString::fromUtf8(count == 1 ? one : many);
}

} // namespace

bool isPinned(const Voice& voice) { return voice.isFavorite || voice.isSaved; }

QList<Voice> pinnedVoices(const QList<Voice>& voices)
{
    QList<Voice> pinned;
    for (const Voice& voice : voices)
        if (isPinned(voice))
            pinned.append(voice);
    return pinned;
}

QList<Voice> pinnedForPicker(const QList<Voice>& voices, const Filter& filter)
{
    return matchingOrAll(pinnedVoices(voices), filter);
}

QList<Voice> languageFilteredVoices(const QList<Voice>& voices, const Filter& filter)
{
    return matchingOrAll(voices, filter);
}

QList<Voice> otherForPicker(const QList<Voice>& voices, const Filter& filter)
{
    QSet<QString> pinned;
    for (const Voice& voice : pinnedForPicker(voices, filter))
        pinned.insert(voice.id);
    QList<Voice> other;
    for (const Voice& voice : languageFilteredVoices(voices, filter))
        if (!pinned.contains(voice.id))
            other.append(voice);
    return other;
}

QList<Voice> displayedVoices(const QList<Voice>& voices, const Filter& filter)
{
    const QList<Voice> pinned = pinnedForPicker(voices, filter);
    if (pinned.isEmpty())
        return languageFilteredVoices(voices, filter);
    if (filter.favoritesOnly)
        return pinned;
    return pinned + otherForPicker(voices, filter);
}

QList<SystemVoice> displayedMacVoices(const QList<SystemVoice>& voices, const Filter& filter)
{
    return matchingOrAll(voices, filter);
}

QList<MacVoiceSection> macVoiceSections(const QList<SystemVoice>& voices, const Filter& filter)
{
    QList<MacVoiceSection> sections;
    QHash<QString, qsizetype> indexOfTitle;
    for (const SystemVoice& voice : displayedMacVoices(voices, filter)) {
        auto found = indexOfTitle.constFind(voice.languageTitle);
        if (found == indexOfTitle.cend()) {
            found = indexOfTitle.insert(voice.languageTitle, sections.size());
            sections.append({ voice.languageTitle, {} });
        }
        sections[*found].voices.append(voice);
    }
    return sections;
}

QString entryLabel(const Voice& voice)
{
    return (isPinned(voice) ? QStringLiteral("\u2605 ") : QString()) + voice.name + QStringLiteral(" \u2014 ")
        + voice.subtitle();
}

std::vector<VelotrineMenuPicker::Option> voiceMenuOptions(const QList<Voice>& voices, const Filter& filter)
{
    std::vector<VelotrineMenuPicker::Option> options;
    const QList<Voice> pinned = pinnedForPicker(voices, filter);
    const bool sections = !pinned.isEmpty() && !filter.favoritesOnly;
    if (sections)
        options.push_back(header(QStringLiteral("Favorites & saved")));
    const QList<Voice> first = pinned.isEmpty() ? languageFilteredVoices(voices, filter) : pinned;
    for (const Voice& voice : first)
        options.push_back(entry(voice.id, entryLabel(voice)));
    if (sections) {
        options.push_back(header(QStringLiteral("All voices")));
        for (const Voice& voice : otherForPicker(voices, filter))
            options.push_back(entry(voice.id, entryLabel(voice)));
    }
    return options;
}

std::vector<VelotrineMenuPicker::Option> macVoiceMenuOptions(const QList<SystemVoice>& voices, const Filter& filter)
{
    std::vector<VelotrineMenuPicker::Option> options;
    for (const MacVoiceSection& section : macVoiceSections(voices, filter)) {
        options.push_back(header(section.title));
        for (const SystemVoice& voice : section.voices)
            options.push_back(entry(voice.id, voice.pickerLabel()));
    }
    return options;
}

bool favoritesOnlyAfterLoad(const QList<Voice>& voices, const QString& selectedID)
{
    if (pinnedVoices(voices).isEmpty())
        return false;
    if (selectedID.isEmpty())
        return true;
    for (const Voice& voice : voices)
        if (voice.id == selectedID)
            return isPinned(voice);
    return true;
}

std::optional<QString> visibleVoiceChoice(
    const QList<Voice>& displayed, const QString& selectedID, const QString& rememberedID)
{
    if (displayed.isEmpty())
        return std::nullopt;
    const auto offered = [&](const QString& id) {
        return std::any_of(displayed.cbegin(), displayed.cend(), [&](const Voice& voice) { return voice.id == id; });
    };
    if (offered(selectedID))
        return std::nullopt;
    if (offered(rememberedID))
        return rememberedID;
    for (const Voice& voice : displayed)
        if (isPinned(voice))
            return voice.id;
    return displayed.first().id;
}

std::optional<QString> visibleMacVoiceChoice(const QList<SystemVoice>& displayed, const QString& selectedID,
    const QString& rememberedID, const QString& languageDefaultID)
{
    if (displayed.isEmpty())
        return std::nullopt;
    const auto offered = [&](const QString& id) {
        return std::any_of(
            displayed.cbegin(), displayed.cend(), [&](const SystemVoice& voice) { return voice.id == id; });
    };
    if (offered(selectedID))
        return std::nullopt;
    if (offered(rememberedID))
        return rememberedID;
    if (offered(languageDefaultID))
        return languageDefaultID;
    return displayed.first().id;
}

QString loadedVoicesStatus(const QList<Voice>& voices)
{
    qsizetype favorites = 0;
    qsizetype saved = 0;
    for (const Voice& voice : voices) {
        favorites += voice.isFavorite ? 1 : 0;
        saved += voice.isSaved ? 1 : 0;
    }
    if (favorites == 0 && saved == 0)
        return plural(voices.size(), " voice available.", " voices available.");
    QStringList parts { QString::number(voices.size()) + QStringLiteral(" voices") };
    if (favorites > 0)
        parts.append(plural(favorites, " favorite", " favorites"));
    if (saved > 0)
        parts.append(QString::number(saved) + QStringLiteral(" saved"));
    return parts.join(QStringLiteral(" \u00B7 ")) + u'.';
}

QString macVoicesStatus(qsizetype count)
{
    return plural(count, " system voice on this computer.", " system voices on this computer.");
}

} // namespace velotrine::VoiceLists
