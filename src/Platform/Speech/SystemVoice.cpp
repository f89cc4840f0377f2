#include "Platform/Speech/SystemVoice.h"

#include <QLocale>
#include <QStringList>

namespace velotrine {

namespace {

QString normalizedTag(const QString& tag) { return tag.toLower().replace(QLatin1Char('_'), QLatin1Char('-')); }

QString baseOf(const QString& tag)
{
    for (const QString& piece : tag.split(QLatin1Char('-')))
        if (!piece.isEmpty())
            return piece;
    return tag;
}

bool isFilipino(const QString& base) { return base == QStringLiteral("fil") || base == QStringLiteral("tl"); }

} // namespace

QString SystemVoice::pickerLabel() const
{
    QString label = name + QStringLiteral(" \u00b7 ") + languageTitle;
    if (qualityLabel != QStringLiteral("Standard"))
        label += QStringLiteral(" \u00b7 ") + qualityLabel;
    return label;
}

bool SystemVoice::matchesTranscriptLanguage(const QString& storedID) const
{
    const QString stored = normalizedTag(storedID);
    if (stored.isEmpty() || stored == QStringLiteral("auto"))
        return true;
    const QString voice = normalizedTag(languageCode);
    const QString storedBase = baseOf(stored);
    const QString voiceBase = baseOf(voice);
    if (isFilipino(storedBase))
        return isFilipino(voiceBase);
    return voice.startsWith(stored) || stored.startsWith(voiceBase);
}

QString SystemVoice::titleForLanguageTag(const QString& tag)
{
    const QStringList pieces = normalizedTag(tag).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return tag;
    const QLocale::Language language = QLocale::codeToLanguage(pieces.front());
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return tag;
    QString title = QLocale::languageToString(language);
    for (const QString& piece : pieces.mid(1)) {
        const QLocale::Territory territory = QLocale::codeToTerritory(piece);
        if (territory != QLocale::AnyTerritory) {
            title += QStringLiteral(" (") + QLocale::territoryToString(territory) + QLatin1Char(')');
            break;
        }
    }
    return title;
}

} // namespace velotrine
