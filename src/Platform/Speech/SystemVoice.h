#pragma once

#include <QString>

namespace velotrine {

// One installed system voice (flite or espeak-ng), as the voiceover picker shows it. Equal
// when all six fields are.
struct SystemVoice {
    QString id; // what synthesizeToPackage takes and the settings store keep
    QString name;
    QString languageCode; // the voice's language tag, "en-us"
    QString languageTitle; // the tag's English name, "English (United States)", or the tag
    int qualityRank = 1; // 3 premium, 2 enhanced, 1 standard
    QString qualityLabel = QStringLiteral("Standard");

    // "name · language", with " · quality" when the quality is not Standard.
    QString pickerLabel() const;
    // Empty, "auto" (any case): every voice. Filipino and Tagalog match each other only;
    // otherwise the voice's tag begins with the stored one or the stored one begins with the
    // voice's language. "_" and "-" count as one.
    bool matchesTranscriptLanguage(const QString& storedID) const;
    bool operator==(const SystemVoice&) const = default;

    // The English name of a language tag ("en-gb": "English (United Kingdom)"), or the tag
    // itself when it names no language.
    static QString titleForLanguageTag(const QString& tag);
};

} // namespace velotrine
