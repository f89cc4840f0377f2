#include "Services/Transcription/TranscriptionAudio.h"

#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioTrackExtractor.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/ProxyGenerator.h"
#include "Services/Transcription/TemporaryRunLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace velotrine::TranscriptionAudio {

namespace {

VelotrineError noAudio()
{
    return VelotrineError::transcriptionFailed(QStringLiteral("This file has no audio to transcribe."));
}

} // namespace

static QString exportAudio(const QString& path, std::optional<AudioTrackExtractor::TimeRange> range);

bool isPlainAudioFile(const QString& path)
{
    static const QStringList extensions { QStringLiteral("m4a"), QStringLiteral("caf"), QStringLiteral("wav"),
        QStringLiteral("aac"), QStringLiteral("mp3"), QStringLiteral("aiff"), QStringLiteral("aif") };
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

// Links are left alone, so nothing outside is removed through one.
static void removeStaleTemporaryFiles(const QDir& folder, const QString& prefix)
{
    const QString uuid = QStringLiteral("[0-9A-Fa-f]{8}(?:-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}");
    const QString extension = QStringLiteral("\\.[a-z0-9]+$");
    const QRegularExpression ofRun(
        u'^' + QRegularExpression::escape(prefix) + u'(' + uuid + QStringLiteral(")-") + uuid + extension);
    const QRegularExpression older(u'^' + QRegularExpression::escape(prefix) + uuid + extension);
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-kStaleTemporaryAgeSeconds);
    const QFileInfoList files
        = folder.entryInfoList({ prefix + u'*' }, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (file.ownerId() != ::getuid())
            continue;
        const QRegularExpressionMatch run = ofRun.match(file.fileName());
        const bool ended = run.hasMatch() ? !TemporaryRunLock::isRunning(folder.path(), run.captured(1))
                                          : older.match(file.fileName()).hasMatch() && file.lastModified() < stale;
        if (ended)
            QFile::remove(file.absoluteFilePath());
    }
    TemporaryRunLock::removeEndedLocks(folder.path());
}

QString temporaryFilePath(const QString& prefix, const QString& suffix)
{
    const QDir folder(QDir::tempPath());
    removeStaleTemporaryFiles(folder, prefix);
    const QString run = TemporaryRunLock::runInFolder(folder.path());
    return folder.filePath(prefix + run + u'-' + uuidString(makeUuid()) + suffix);
}

RemovedAtExit::~RemovedAtExit()
{
    if (!path.isEmpty())
        QFile::remove(path);
}

QString ensureAudioFile(const QString& path)
{
    if (isPlainAudioFile(path))
        return path;
    // The whole file: AAC sound is copied as it is rather than decoded and encoded again.
    return exportAudio(path, std::nullopt);
}

double mediaDuration(const QString& path)
{
    const double seconds = FFmpegMediaProbe().probe(path).durationSeconds;
    return std::isnan(seconds) ? kShortestDuration : std::max(seconds, kShortestDuration);
}

QString exportAudio(const QString& path, std::optional<AudioTrackExtractor::TimeRange> range)
{
    if (!ProxyGenerator::assetHasAudio(path)) {
        const QFileInfo file(path);
        if (file.suffix().toLower() != u"mov")
            throw noAudio();
        // A screen recording in the package's Media/ folder: the package is two folders up.
        const QString package = QFileInfo(file.absolutePath()).absolutePath();
        const QString proxy = ProxyGenerator::resolvedProxyURL(package, kProxyMaxEdge);
        if (proxy.isEmpty() || QFileInfo(proxy).absoluteFilePath() == file.absoluteFilePath()
            || !ProxyGenerator::assetHasAudio(proxy))
            throw noAudio();
        return exportAudio(proxy, range);
    }
    const QString destination = temporaryFilePath(QString::fromLatin1(kTemporaryPrefix), QStringLiteral(".m4a"));
    try {
        AudioTrackExtractor::extract(path, destination, range);
    } catch (...) {
        QFile::remove(destination);
        throw;
    }
    return destination;
}

QString exportSlice(const QString& path, double start, double end)
{
    return exportAudio(path, AudioTrackExtractor::TimeRange { start, end });
}

} // namespace velotrine::TranscriptionAudio
