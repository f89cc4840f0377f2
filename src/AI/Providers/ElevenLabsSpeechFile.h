#pragma once

#include "Platform/Speech/GeneratedSpeech.h"

#include <QByteArray>
#include <QString>

namespace velotrine {

// The text-to-speech reply made into a file of the package.
namespace ElevenLabsSpeechFile {

// Writes `mp3` into "Audio/Generated" of the package (resolved for writing, made when
// missing), converts it to "tts-<UUID>.m4a" (AAC, renamed into place whole) and removes the
// MP3. The duration is the M4A's, at least GeneratedSpeech::kMinDurationSeconds. Throws
// VelotrineError when the folder is refused or cannot be made and when writing fails, and
// ElevenLabsClientError::decode with the converter's message (or "TTS audio conversion
// failed.") when the reply is not audio. After any failure nothing new is left in the folder.
// Any thread.
GeneratedSpeech store(const QByteArray& mp3, const QString& packageURL);

} // namespace ElevenLabsSpeechFile

} // namespace velotrine
