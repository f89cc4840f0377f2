#include "AI/Providers/ElevenLabsSpeechFile.h"

#include "AI/Providers/ElevenLabsClientError.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioTrackExtractor.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Speech/GeneratedSpeechFolder.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace velotrine::ElevenLabsSpeechFile {

namespace {

// The downloaded MP3 while it is converted: a file without a name in the folder (read through
// /proc/self/fd), so a killed run leaves nothing and the folder's watcher sees nothing. Where
// the file system makes no nameless files, a hidden name the package repair removes
// (".tts-<UUID>.mp3.XXXXXX") is unlinked as soon as it is open.
class NamelessFile {
public:
    NamelessFile(const QString& folder, const QString& name)
    {
        m_fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            return;
        QByteArray hidden = QFile::encodeName(folder + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX"));
        m_fd = ::mkostemp(hidden.data(), O_CLOEXEC);
        if (m_fd < 0)
            throw VelotrineError::exportFailed(fileWriteFailureText(name, { errno, std::generic_category() }));
        ::unlink(hidden.constData());
    }
    ~NamelessFile() { ::close(m_fd); }
    NamelessFile(const NamelessFile&) = delete;
    NamelessFile& operator=(const NamelessFile&) = delete;

    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }

    // Throws as the atomic writer does: diskFull, else exportFailed naming `name`.
    void write(const QByteArray& bytes, const QString& name)
    {
        for (qsizetype written = 0; written < bytes.size();) {
            const ssize_t result = ::write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (result < 0 && errno == EINTR)
                continue;
            if (result <= 0) {
                const std::error_code error(result < 0 ? errno : ENOSPC, std::generic_category());
                if (isDiskFullError(error))
                    throw VelotrineError::diskFull();
                throw VelotrineError::exportFailed(fileWriteFailureText(name, error));
            }
            written += result;
        }
    }

private:
    int m_fd = -1;
};

} // namespace

GeneratedSpeech store(const QByteArray& mp3, const QString& packageURL)
{
    GeneratedSpeechFolder folder(packageURL);
    const QString mp3Name = QStringLiteral("tts-") + uuidString(makeUuid()) + QStringLiteral(".mp3");
    const QString name = QStringLiteral("tts-") + uuidString(makeUuid()) + QStringLiteral(".m4a");
    const QString m4aPath = folder.filePath(name);
    NamelessFile download(folder.path(), mp3Name);
    download.write(mp3, mp3Name);
    try {
        AudioTrackExtractor::extract(download.path(), m4aPath);
    } catch (const VelotrineError& error) {
        // Bytes that do not open as sound, or hold none, are no audio; a failed write says so.
        if (error.kind() == VelotrineError::Kind::missingMedia || error.kind() == VelotrineError::Kind::unreadableMedia
            || error.kind() == VelotrineError::Kind::commandValidation)
            throw ElevenLabsClientError::emptyAudio();
        if (error.kind() == VelotrineError::Kind::diskFull)
            throw;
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
    // Garbage that the MP3 reader took for frames becomes a file of no length.
    if (!std::isfinite(seconds) || seconds <= 0) {
        QFile::remove(m4aPath);
        throw ElevenLabsClientError::emptyAudio();
    }
    folder.keep();
    return GeneratedSpeech { GeneratedSpeechFolder::kRelativePath + QLatin1Char('/') + name,
        std::max(seconds, GeneratedSpeech::kMinDurationSeconds) };
}

} // namespace velotrine::ElevenLabsSpeechFile
