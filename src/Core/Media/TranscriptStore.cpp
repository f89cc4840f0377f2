#include "Core/Media/TranscriptStore.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/ParsedJson.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace velotrine::TranscriptStore {

namespace {

VelotrineError refusedPath()
{
    return VelotrineError::transcriptionFailed(QStringLiteral("The transcript could not be saved inside the project."));
}

} // namespace

QString save(const ProjectTranscript& transcript, const QString& packageURL)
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
            QStringLiteral("The folder “Transcript” could not be created in the project."));
    // Resolved again once the folder exists, so nothing planted meanwhile is followed.
    const auto file = resolvePackagePath(packageURL, relative, PackagePathUse::write);
    if (!file || QFileInfo(*file).isDir())
        throw refusedPath();
    const QByteArray bytes = jsonDocumentText(transcript);
    writeFileAtomically(*file, bytes.constData(), bytes.size());
    return relative;
}

std::optional<ProjectTranscript> load(const QString& packageURL, const QString& relativePath)
{
    if (relativePath.isEmpty())
        return std::nullopt;
    const auto path = resolvePackagePath(packageURL, relativePath, PackagePathUse::read);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!QFileInfo(*path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaximumBytes + 1);
    if (bytes.size() > kMaximumBytes)
        return std::nullopt;
    try {
        return ProjectTranscript::fromJson(JsonReader::rootOf(ParsedJson::parse(bytes)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace velotrine::TranscriptStore
