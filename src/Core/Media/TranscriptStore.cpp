#include "Core/Media/TranscriptStore.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/ParsedJson.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine::TranscriptStore {

namespace {

VelotrineError refusedPath()
{
    return VelotrineError::transcriptionFailed(QStringLiteral("The transcript could not be saved inside the project."));
}

Reading damaged(QString why)
{
    Reading reading;
    reading.damage = std::move(why);
    return reading;
}

QString systemReason(int error)
{
    QString reason = QString::fromLocal8Bit(std::strerror(error));
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return reason;
}

QString jsonReason(const JsonError& error)
{
    const QString key = QStringLiteral("\u201c") + error.codingPath() + QStringLiteral("\u201d");
    if (error.codingPath().isEmpty() && error.kind() != JsonError::Kind::dataCorrupted)
        return QStringLiteral("it is not a transcript");
    switch (error.kind()) {
    case JsonError::Kind::dataCorrupted:
        return error.codingPath().isEmpty() ? QStringLiteral("it is not valid JSON (it may be cut short)")
                                            : key + QStringLiteral(" is not what a transcript holds there");
    case JsonError::Kind::typeMismatch:
        return key + QStringLiteral(" has the wrong type");
    case JsonError::Kind::keyNotFound:
        return QStringLiteral("it lacks ") + key;
    case JsonError::Kind::valueNotFound:
        return key + QStringLiteral(" is null");
    }
    return QStringLiteral("it is not a transcript");
}

// The first time that lies outside the project: a cue starts within 0…length and lasts no
// longer than it, and its words' times (from the cue's start) lie within 0…length.
std::optional<QString> timeRefusal(const ProjectTranscript& transcript, double length)
{
    const auto outside
        = [length](double seconds) { return !std::isfinite(seconds) || seconds < 0 || seconds > length; };
    const auto refusal = [length](const QString& what, double seconds) {
        return QStringLiteral("%1 (%2 s) lies outside the project (0 to %3 s)")
            .arg(what, shortestQText(seconds), shortestQText(length));
    };
    for (const TranscriptCue& cue : transcript.cues) {
        if (outside(cue.start))
            return refusal(QStringLiteral("a line\u2019s start"), cue.start);
        if (!std::isfinite(cue.end) || cue.end < 0 || outside(cue.end - cue.start))
            return refusal(QStringLiteral("a line\u2019s end"), cue.end);
        for (const CaptionWordTiming& word : cue.wordTimings) {
            if (outside(word.start))
                return refusal(QStringLiteral("a word\u2019s start"), word.start);
            if (outside(word.end))
                return refusal(QStringLiteral("a word\u2019s end"), word.end);
        }
    }
    return std::nullopt;
}

// Cues that share an id (with each other or with no id at all) get new ones, so an edit by id
// reaches the one cue it was made in.
bool repairRepeatedIDs(ProjectTranscript& transcript)
{
    QSet<QUuid> seen;
    bool repaired = false;
    for (TranscriptCue& cue : transcript.cues) {
        if (cue.id.isNull() || seen.contains(cue.id)) {
            do
                cue.id = makeUuid();
            while (seen.contains(cue.id));
            repaired = true;
        }
        seen.insert(cue.id);
    }
    return repaired;
}

// What the file at the recorded path holds; the place of a damaged one is told by read().
Reading readRecorded(const QString& packageURL, const QString& relativePath, double projectSeconds)
{
    if (relativePath.isEmpty())
        return {};
    const auto path = resolvePackagePath(packageURL, relativePath, PackagePathUse::read);
    if (!path)
        return damaged(QStringLiteral("its path leads outside the project"));
    const QByteArray encoded = QFile::encodeName(*path);
    struct stat info { };
    if (::stat(encoded.constData(), &info) != 0)
        return damaged(errno == ENOENT ? QStringLiteral("it is missing") : systemReason(errno));
    if (S_ISDIR(info.st_mode))
        return damaged(QStringLiteral("it is a folder"));
    if (!S_ISREG(info.st_mode))
        return damaged(QStringLiteral("it is not a regular file"));
    // Without blocking, so a FIFO put in its place meanwhile cannot hold the panel.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return damaged(systemReason(errno));
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return damaged(QStringLiteral("it is not a regular file"));
    }
    const QByteArray bytes = file.read(kMaximumBytes + 1);
    if (bytes.size() > kMaximumBytes)
        return damaged(QStringLiteral("it is larger than %1 MB").arg(kMaximumBytes >> 20));
    Reading reading;
    try {
        reading.transcript = ProjectTranscript::fromJson(JsonReader::rootOf(ParsedJson::parse(bytes)));
    } catch (const JsonError& error) {
        return damaged(jsonReason(error));
    } catch (const std::exception&) {
        return damaged(QStringLiteral("it is not a transcript"));
    }
    if (const std::optional<QString> refusal = timeRefusal(*reading.transcript, projectSeconds))
        return damaged(*refusal);
    reading.repairedIDs = repairRepeatedIDs(*reading.transcript);
    return reading;
}

// The entry at kRelativePath inside the package's own Transcript folder (resolved for writing,
// so no link leads there) and what it is; none when the folder is refused or nothing is there.
std::optional<std::pair<QString, SetAside>> entryInPlace(const QString& packageURL)
{
    const QString relative = QString::fromLatin1(kRelativePath);
    const auto folder = resolvePackagePath(packageURL, QFileInfo(relative).path(), PackagePathUse::write);
    if (!folder)
        return std::nullopt;
    const QString entry = *folder + u'/' + QFileInfo(relative).fileName();
    struct stat info { };
    if (::lstat(QFile::encodeName(entry).constData(), &info) != 0)
        return std::nullopt;
    return std::pair { entry, S_ISDIR(info.st_mode) ? SetAside::folder : SetAside::file };
}

// Moves what stands at kRelativePath aside under a dated name when read() finds it damaged.
void keepDamagedAside(const QString& packageURL, double projectSeconds)
{
    const QString relative = QString::fromLatin1(kRelativePath);
    const auto inPlace = entryInPlace(packageURL);
    if (!inPlace || read(packageURL, relative, projectSeconds).damage.isEmpty())
        return;
    const QString& entry = inPlace->first;
    const QString stem
        = QFileInfo(entry).path() + u'/' + QFileInfo(damagedFileName(QDateTime::currentDateTime())).completeBaseName();
    QString aside = stem + QStringLiteral(".json");
    for (int count = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++count)
        aside = stem + QStringLiteral("-%1.json").arg(count);
    // rename(2) moves a link as the link.
    if (std::rename(QFile::encodeName(entry).constData(), QFile::encodeName(aside).constData()) != 0)
        throw VelotrineError::transcriptionFailed(
            QStringLiteral("The damaged transcript could not be kept aside: %1.").arg(systemReason(errno)));
}

} // namespace

QString damagedFileName(const QDateTime& when)
{
    return QStringLiteral("transcript-damaged-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"))
        + QStringLiteral(".json");
}

QString save(const ProjectTranscript& transcript, const QString& packageURL, double projectSeconds)
{
    // The writer would turn a non-finite time into null, which the strict reader then
    // refuses for ever.
    const bool finite = std::all_of(
        transcript.cues.begin(), transcript.cues.end(), [](const TranscriptCue& cue) { return cue.hasFiniteTimes(); });
    if (!finite)
        throw VelotrineError::transcriptionFailed(QStringLiteral("The transcript holds a time that is not a number."));

    const QString relative = QString::fromLatin1(kRelativePath);
    const auto folder = resolvePackagePath(packageURL, QFileInfo(relative).path(), PackagePathUse::write);
    if (!folder)
        throw refusedPath();
    if (!QDir().mkpath(*folder))
        throw VelotrineError::transcriptionFailed(
            QStringLiteral("The folder \u201cTranscript\u201d could not be created in the project."));
    keepDamagedAside(packageURL, projectSeconds);
    // Resolved again once the folder exists, so nothing planted meanwhile is followed.
    const auto file = resolvePackagePath(packageURL, relative, PackagePathUse::write);
    if (!file || QFileInfo(*file).isDir())
        throw refusedPath();
    const QByteArray bytes = jsonDocumentText(transcript);
    writeFileAtomically(*file, bytes.constData(), bytes.size());
    return relative;
}

Reading read(const QString& packageURL, const QString& relativePath, double projectSeconds)
{
    Reading reading = readRecorded(packageURL, relativePath, projectSeconds);
    if (!reading.damage.isEmpty() && QDir::cleanPath(relativePath) == QLatin1String(kRelativePath)) {
        if (const auto inPlace = entryInPlace(packageURL))
            reading.setAside = inPlace->second;
    }
    return reading;
}

} // namespace velotrine::TranscriptStore
