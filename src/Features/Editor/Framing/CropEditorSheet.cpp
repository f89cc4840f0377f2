#include "Features/Editor/Framing/CropEditorSheet.h"

#include "Core/Media/EditProxyPaths.h"
#include "Core/Timeline/MainPictureAtPlayhead.h"
#include "Core/Timeline/OverlayPlaybackSlot.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/Actions/CropRouteActions.h"
#include "Features/Editor/Framing/CropStage.h"

#include <QFileInfo>

#include <algorithm>

namespace velotrine {

namespace {

bool isMovieFile(const QString& relativePath)
{
    const QString suffix = QFileInfo(relativePath).suffix().toLower();
    return suffix == QLatin1String("mov") || suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v")
        || suffix == QLatin1String("webm");
}

// The recording's own file: its whole name, not a suffix ("offscreen.mov" is another file),
// and not whatever movie a main clip plays (the project's screen capture may be imported).
bool isScreenRecording(const MediaReference& media)
{
    return QFileInfo(media.relativePath).fileName().compare(QLatin1String("screen.mov"), Qt::CaseInsensitive) == 0;
}

QList<TimelineClip> recordingPictureCandidates(const VelotrineProject& project)
{
    QList<TimelineClip> candidates;
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group
            && clip.kind != ClipKind::freezeFrame)
            candidates.append(clip);
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    return candidates;
}

const std::vector<CropSheetBase::AspectLock>& recordingLocks()
{
    static const std::vector<CropSheetBase::AspectLock> locks {
        { QStringLiteral("free"), QStringLiteral("Free") },
        { QStringLiteral("canvas"), QStringLiteral("Canvas") },
        { QStringLiteral("widescreen"), QStringLiteral("16:9") },
        { QStringLiteral("standard"), QStringLiteral("4:3") },
        { QStringLiteral("square"), QStringLiteral("1:1") },
        { QStringLiteral("vertical"), QStringLiteral("9:16") },
    };
    return locks;
}

} // namespace

CropEditorSheet::CropEditorSheet(const QString& packageURL, const VelotrineProject& project, double playhead,
    ApplyCallback onApply, std::function<void()> onCancel, QWidget* parent)
    : CropSheetBase(QStringLiteral("Crop Recording"),
        QStringLiteral("Applies to the Main clip under the playhead \u2014 other cuts keep their own crop and frame "
                       "size."),
        380, recordingLocks(), std::move(onCancel), parent)
    , m_project(project)
    , m_onApply(std::move(onApply))
{
    setObjectName(QStringLiteral("cropEditorSheet"));
    stage()->setMediaSize(mediaSize(project, pictureMedia(project, playhead)));
    stage()->interaction().setCropRect(initialCropRect(project, playhead));
    loadPicture(packageURL, playhead);
    chooseAspectLock(QStringLiteral("free"));
    emit stage()->cropChanged();
}

std::optional<double> CropEditorSheet::ratioOf(const QString& raw) const
{
    if (raw == QLatin1String("canvas")) {
        const double ratio
            = double(m_project.canvas.width) / double(std::max<std::int64_t>(m_project.canvas.height, 1));
        return ratio > 0 ? std::optional(ratio) : std::nullopt;
    }
    if (raw == QLatin1String("widescreen"))
        return 16.0 / 9.0;
    if (raw == QLatin1String("standard"))
        return 4.0 / 3.0;
    if (raw == QLatin1String("square"))
        return 1.0;
    if (raw == QLatin1String("vertical"))
        return 9.0 / 16.0;
    return std::nullopt;
}

QRectF CropEditorSheet::initialCropRect(const VelotrineProject& project, double playhead)
{
    if (const std::optional<TimelineClip> clip = MainPictureAtPlayhead::clip(project.timeline.clips, playhead);
        clip && clip->hasContentCropAnywhere()) {
        const LayerTransform::Crop crop = clip->transform.sanitizedCrop();
        return { crop.left, crop.top, std::max(1 - crop.left - crop.right, 0.05),
            std::max(1 - crop.top - crop.bottom, 0.05) };
    }
    const CanvasSettings& canvas = project.canvas;
    if (canvas.cropLeft + canvas.cropRight + canvas.cropTop + canvas.cropBottom > CropRouteActions::kCropEpsilon)
        return { canvas.cropLeft, canvas.cropTop, std::max(1 - canvas.cropLeft - canvas.cropRight, 0.05),
            std::max(1 - canvas.cropTop - canvas.cropBottom, 0.05) };
    return { 0.08, 0.08, 0.84, 0.84 };
}

std::optional<TimelineClip> CropEditorSheet::pictureClip(const VelotrineProject& project, double playhead)
{
    const QList<TimelineClip> candidates = recordingPictureCandidates(project);
    const QList<TimelineClip> preferred = OverlayPlaybackSlot::preferredActiveClips(playhead, candidates);
    if (!preferred.isEmpty())
        return preferred.first();
    if (!candidates.isEmpty())
        return candidates.first();
    return std::nullopt;
}

std::optional<MediaReference> CropEditorSheet::pictureMedia(const VelotrineProject& project, double playhead)
{
    const std::optional<TimelineClip> clip = pictureClip(project, playhead);
    if (clip && clip->mediaID)
        for (const MediaReference& media : project.media)
            if (media.id == *clip->mediaID && isMovieFile(media.relativePath))
                return media;
    return project.screenCaptureMedia();
}

QSizeF CropEditorSheet::mediaSize(const VelotrineProject& project, const std::optional<MediaReference>& media)
{
    if (media && media->width && media->height && *media->width > 1 && *media->height > 1)
        return QSizeF(double(*media->width), double(*media->height));
    return QSizeF(double(std::max<std::int64_t>(project.metadata.captureWidth, 2)),
        double(std::max<std::int64_t>(project.metadata.captureHeight, 2)));
}

void CropEditorSheet::loadPicture(const QString& packageURL, double playhead)
{
    const std::optional<MediaReference> media = pictureMedia(m_project, playhead);
    if (!media)
        return;
    // A path the package refuses is a missing file.
    std::optional<QString> path = resolvePackagePath(packageURL, media->relativePath);
    if (!path || !QFileInfo(*path).isFile()) {
        path.reset();
        if (isScreenRecording(*media)) {
            const QString proxy = EditProxyPaths::resolvedProxyURL(packageURL, kQuickFrameEdge);
            if (!proxy.isEmpty() && QFileInfo(proxy).isFile())
                path = proxy;
        } else {
            for (int edge : { 720, 540, 1080 }) {
                const std::optional<QString> proxy = resolvePackagePath(
                    packageURL, EditProxyPaths::importedProxyRelativePath(media->relativePath, edge));
                if (proxy && QFileInfo(*proxy).isFile()) {
                    path = proxy;
                    break;
                }
            }
        }
    }
    if (!path)
        return;
    m_picturePath = path;
    m_sourceSeconds = TimelineTimeMapper::sourceTime(playhead, recordingPictureCandidates(m_project))
                          .value_or(std::max(playhead, 0.0));
    loadMovie(*path, m_sourceSeconds);
}

void CropEditorSheet::apply()
{
    const CropInteraction& crop = stage()->interaction();
    const QRectF rect = crop.sanitize(crop.cropRect());
    // The aspect of the crop as the host stores it (each edge within 0…0.48).
    const LayerTransform::Crop stored = CropRouteActions::cropEdges(rect);
    const double width = std::max(crop.mediaSize().width(), 1.0);
    const double height = std::max(crop.mediaSize().height(), 1.0);
    const double aspect = std::max(
        (1 - stored.left - stored.right) * width / std::max((1 - stored.top - stored.bottom) * height, 1.0), 0.05);
    if (m_onApply)
        m_onApply(rect, aspect);
}

} // namespace velotrine

#include "moc_CropEditorSheet.cpp"
