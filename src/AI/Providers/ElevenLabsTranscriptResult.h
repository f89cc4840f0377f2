#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// What the speech service heard in an audio file: the whole text, the language it detected
// and the words with their times in seconds of that file.
struct ElevenLabsTranscriptResult {
    struct Word {
        QString text;
        double start = 0;
        double end = 0;
        bool operator==(const Word&) const = default;
    };

    QString text;
    std::optional<QString> languageCode;
    QList<Word> words;
    bool operator==(const ElevenLabsTranscriptResult&) const = default;
};

} // namespace velotrine
