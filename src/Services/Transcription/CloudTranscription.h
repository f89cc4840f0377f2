#pragma once

#include "Core/Media/SpeechLocale.h"
#include "Core/Models/TranscriptCue.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace velotrine {

class ElevenLabsClient;

// Transcription through the speech service with the user's key: the file prepared as plain
// audio on a worker (a converted copy is removed however the call ends), the locale's
// language code, the client's speech to text and the reply's cues, returned as
// ElevenLabsCues groups them.
namespace CloudTranscription {

// Called on the main thread, where the future finishes. It carries the preparation's
// VelotrineError or the client's failure unchanged. The client must outlive the call; a
// client destroyed meanwhile cancels the future.
QFuture<QList<TranscriptCue>> transcribeWithElevenLabs(
    const QString& path, const SpeechLocale& locale, const QString& apiKey, ElevenLabsClient& client);

} // namespace CloudTranscription

} // namespace velotrine
