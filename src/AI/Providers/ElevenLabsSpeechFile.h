#pragma once

#include "Platform/Speech/GeneratedSpeech.h"

#include <QByteArray>
#include <QString>

namespace velotrine {

// The text-to-speech reply made into a file of the package.
namespace ElevenLabsSpeechFile {

// Converts `mp3` into "tts-<UUID>.m4a" of the package's "Audio/Generated" (resolved for
// writing, made when missing; AAC, renamed into place whole). The MP3 is held in a file
// without a name while it is converted, so nothing of it is left even when the run is killed.
// The duration is the M4A's, at least GeneratedSpeech::kMinDurationSeconds. Throws
// VelotrineError when the folder is refused or cannot be made and when writing fails,
// ElevenLabsClientError::emptyAudio when the bytes do not decode to sound of a positive
// length, and decode with the converter's message (or "TTS audio conversion failed.") when
// the conversion fails otherwise. After any failure nothing new is left in the folder. Any
// thread.
GeneratedSpeech store(const QByteArray& mp3, const QString& packageURL);

} // namespace ElevenLabsSpeechFile

} // namespace velotrine
