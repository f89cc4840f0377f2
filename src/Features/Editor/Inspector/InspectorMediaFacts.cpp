#include "Features/Editor/Inspector/InspectorMediaFacts.h"

#include "Core/Media/MediaProbe.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Core/Utilities/PackagePath.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Render/Frame/FrameCaches.h"

#include <QFileInfo>
#include <QFutureWatcher>

namespace velotrine {

namespace {

// Runs on the worker: the main thread only reads the file's size and time for this answer.
bool packageFileHasAudio(const MediaProbe& probe, const QString& packageURL, const QString& relativePath)
{
    const std::optional<QString> path = resolvePackagePath(packageURL, relativePath);
    if (!path)
        return false;
    const QFileInfo info(*path);
    if (!info.exists() || !info.isFile())
        return false;
    try {
        return probe.probe(*path).firstTrack(MediaTrackKind::audio) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

InspectorMediaFacts::InspectorMediaFacts(std::shared_ptr<const MediaProbe> probe, QObject* parent)
    : QObject(parent)
    , m_probe(probe ? std::move(probe) : std::make_shared<FFmpegMediaProbe>())
{
}

std::optional<bool> InspectorMediaFacts::mediaHasAudio(
    const std::optional<VelotrineProject>& project, const std::optional<QString>& packageURL, const TimelineClip& clip)
{
    if (!project || !packageURL || !clip.mediaID)
        return std::nullopt;
    const MediaReference* media = findMedia(project->media, clip.mediaID);
    if (!media)
        return std::nullopt;
    const QString key = *packageURL + QChar(0) + media->id.toString() + QChar(0) + media->relativePath;
    // A file deleted or replaced since the answer is asked about again: the answer is kept
    // with the file's size and modification time, as the frame caches keep theirs.
    const std::optional<QString> path = resolvePackagePath(*packageURL, media->relativePath);
    using ExportFrameRenderer::FileState;
    const FileState identity = path ? ExportFrameRenderer::fileState(*path) : FileState {};
    if (const auto known = m_known.constFind(key); known != m_known.cend() && known->file == identity)
        return known->hasAudio;
    if (m_pending.contains(key))
        return std::nullopt;
    m_pending.insert(key, true);
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, key, identity] {
        bool answer = false;
        try {
            answer = watcher->future().result();
        } catch (const std::exception&) {
            answer = false;
        }
        watcher->deleteLater();
        m_pending.remove(key);
        m_known.insert(key, Known { identity, answer });
        emit learned();
    });
    watcher->setFuture(
        runKeepingErrors(nullptr, [probe = m_probe, package = *packageURL, relative = media->relativePath] {
            return packageFileHasAudio(*probe, package, relative);
        }));
    return std::nullopt;
}

} // namespace velotrine

#include "moc_InspectorMediaFacts.cpp"
