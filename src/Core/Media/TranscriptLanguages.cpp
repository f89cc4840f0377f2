#include "Core/Media/TranscriptLanguages.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace velotrine::TranscriptLanguages {

namespace {

// In the order they are tried.
constexpr const char16_t* kFilipinoCandidates[] = { u"fil-PH", u"fil_PH", u"tl-PH", u"tl_PH", u"fil", u"tl" };

} // namespace

QString normalizedKey(const QString& identifier) { return identifier.toLower().replace(u'_', u'-'); }

SpeechLocale resolvedLocale(
    const QString& storedID, const QStringList& supported, const RecognizerAvailability& isAvailable)
{
    const QString trimmed = storedID.trimmed();
    if (trimmed.isEmpty() || trimmed == u"auto")
        return SpeechLocale::current();
    const QString key = normalizedKey(trimmed);
    if (key == u"filipino" || key.startsWith(u"fil") || key.startsWith(u"tl"))
        return preferredFilipinoLocale(supported, isAvailable);
    return { trimmed };
}

SpeechLocale preferredFilipinoLocale(const QStringList& supported, const RecognizerAvailability& isAvailable)
{
    for (const char16_t* candidate : kFilipinoCandidates) {
        const QString key = normalizedKey(QString::fromUtf16(candidate));
        for (const QString& identifier : supported) {
            if (normalizedKey(identifier) == key)
                return { identifier };
        }
    }
    if (isAvailable) {
        for (const char16_t* candidate : kFilipinoCandidates) {
            const QString identifier = QString::fromUtf16(candidate);
            if (isAvailable(identifier))
                return { identifier };
        }
    }
    return { QStringLiteral("fil-PH") };
}

QList<TranscriptLanguage> languagePickerItems(const QStringList& supported)
{
    QList<TranscriptLanguage> items {
        { QStringLiteral("auto"), QStringLiteral("Auto (system language)") },
        { QStringLiteral("fil-PH"), QStringLiteral("Filipino") },
        { QStringLiteral("en-US"), QStringLiteral("English (US)") },
    };
    QSet<QString> used;
    for (const TranscriptLanguage& item : items)
        used.insert(normalizedKey(item.id));
    for (const char* key : { "fil", "tl", "tl-ph", "en" })
        used.insert(QString::fromLatin1(key));

    QStringList sorted = supported;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(
        sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (const QString& identifier : sorted) {
        const QString key = normalizedKey(identifier);
        if (used.contains(key))
            continue;
        used.insert(key);
        items.append({ identifier, SpeechLocale { identifier }.displayName() });
    }
    return items;
}

QString unavailableLanguageMessage(const SpeechLocale& locale)
{
    return locale.displayName()
        + QStringLiteral(" speech recognition is not available on this computer. Install a speech model for it, or "
                         "add an ElevenLabs key for cloud transcription.");
}

} // namespace velotrine::TranscriptLanguages
