#pragma once

#include "Core/Media/SpeechLocale.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velotrine {

// One entry of the transcription language picker: the stored language ID it selects and its
// text.
struct TranscriptLanguage {
    QString id;
    QString title;

    bool operator==(const TranscriptLanguage&) const = default;
};

// The stored transcription language ID ("auto" or a locale identifier, kept by
// EditorSettingsStore::transcriptLanguageID) and the locales recognition uses. The
// recogniser's supported identifiers and its availability test are arguments: the caller
// knows which speech models are installed. Pure; any thread.
namespace TranscriptLanguages {

// Whether a recogniser exists and is ready for a locale identifier.
using RecognizerAvailability = std::function<bool(const QString& identifier)>;

// IDs compare by this key: lower case, every "_" as "-".
QString normalizedKey(const QString& identifier);

// The locale for a stored ID: the current locale for an empty ID or "auto" (exact case, blanks
// trimmed), the Filipino search for "filipino" and for keys beginning "fil" or "tl", else the
// trimmed ID unchanged.
SpeechLocale resolvedLocale(
    const QString& storedID, const QStringList& supported, const RecognizerAvailability& isAvailable);

// The first Filipino candidate among the supported identifiers (as they are spelt there),
// else the first candidate a recogniser is available for, else "fil-PH".
SpeechLocale preferredFilipinoLocale(const QStringList& supported, const RecognizerAvailability& isAvailable);

// "Auto (system language)", "Filipino" and "English (US)", then one entry per other supported
// locale, sorted by identifier without regard to case, titled by its display name.
QList<TranscriptLanguage> languagePickerItems(const QStringList& supported);

// "<display name> speech recognition is not available on this computer. ..."
QString unavailableLanguageMessage(const SpeechLocale& locale);

} // namespace TranscriptLanguages

} // namespace velotrine
