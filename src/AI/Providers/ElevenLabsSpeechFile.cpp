#include "AI/Providers/ElevenLabsSpeechFile.h"

#include "AI/Providers/ElevenLabsClientError.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioTrackExtractor.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Speech/GeneratedSpeechFolder.h"

#include <QFile>

#include <cmath>

namespace velotrine::ElevenLabsSpeechFile {

GeneratedSpeech store(const QByteArray& mp3, const QString& packageURL)
{
    GeneratedSpeechFolder folder(packageURL);
    const QString mp3Path = folder.filePath(QStringLiteral("tts-") + uuidString(makeUuid()) + QStringLiteral(".mp3"));
    const QString name = QStringLiteral("tts-") + uuidString(makeUuid()) + QStringLiteral(".m4a");
    const QString m4aPath = folder.filePath(name);
    // The MP3 goes whatever happens.
    struct RemoveOnExit {
        QString path;
        ~RemoveOnExit() { QFile::remove(path); }
    } mp3Removal { mp3Path };
    writeFileAtomically(mp3Path, mp3.constData(), mp3.size());
    try {
        AudioTrackExtractor::extract(mp3Path, m4aPath);
    } catch (const VelotrineError& error) {
        throw ElevenLabsClientError::decode(
            error.payload().isEmpty() ? QStringLiteral("TTS audio conversion failed.") : error.payload());
    }
    double seconds = 0;
    try {
        seconds = FFmpegMediaProbe().probe(m4aPath).durationSeconds;
    } catch (...) {
        QFile::remove(m4aPath);
        throw;
    }
    folder.keep();
    if (std::isnan(seconds) || seconds < GeneratedSpeech::kMinDurationSeconds)
        seconds = GeneratedSpeech::kMinDurationSeconds;
    return GeneratedSpeech { GeneratedSpeechFolder::kRelativePath + QLatin1Char('/') + name, seconds };
}

} // namespace velotrine::ElevenLabsSpeechFile
