#pragma once

#include "Core/Media/SpeechLocale.h"
#include "Core/Models/TranscriptCue.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

// Transcription through the speech service with the user's key: the file prepared as plain
// audio (a converted copy is removed before returning), the locale's language code, the
// service's speech-to-text and its reply's cues, returned as the client groups them.
// Blocking; a worker thread.
namespace CloudTranscription {

// What the road needs of the speech service's client.
struct SpeechToText {
    // The service's code of a stored language ID ("en_US" gives "eng"), none when it has
    // none.
    std::function<std::optional<QString>(const QString& storedID)> languageCode;
    // Uploads the audio file and gives the reply's cues (the client's transcribe followed by
    // its cues of the reply). Throws the client's error.
    std::function<QList<TranscriptCue>(
        const QString& audioPath, const QString& apiKey, const std::optional<QString>& languageCode)>
        transcribe;
};

QList<TranscriptCue> transcribeWithElevenLabs(
    const QString& path, const SpeechLocale& locale, const QString& apiKey, const SpeechToText& service);

} // namespace CloudTranscription

} // namespace velotrine
