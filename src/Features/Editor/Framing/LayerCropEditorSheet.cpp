#include "Features/Editor/Framing/LayerCropEditorSheet.h"

#include "Core/Media/MediaImportService.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/Actions/CropRouteActions.h"
#include "Features/Editor/Framing/CropStage.h"

#include <QFileInfo>

#include <algorithm>

namespace velotrine {

namespace {

const std::vector<CropSheetBase::AspectLock>& layerLocks()
{
    static const std::vector<CropSheetBase::AspectLock> locks {
        { QStringLiteral("free"), QStringLiteral("Free") },
        { QStringLiteral("capture"), QStringLiteral("Capture") },
        { QStringLiteral("ratio16_9"), QStringLiteral("16:9") },
        { QStringLiteral("ratio4_3"), QStringLiteral("4:3") },
        { QStringLiteral("square"), QStringLiteral("1:1") },
        { QStringLiteral("ratio9_16"), QStringLiteral("9:16") },
        { QStringLiteral("ratio3_4"), QStringLiteral("3:4") },
    };
    return locks;
}

bool isImageMedia(const MediaReference& media)
{
    return MediaImportService::classify(media.relativePath) == MediaImportService::Kind::image;
}

bool carriesCrop(const LayerTransform& pose)
{
    return pose.cropLeft + pose.cropRight + pose.cropTop + pose.cropBottom > CropRouteActions::kCropEpsilon;
}

} // namespace

LayerCropEditorSheet::LayerCropEditorSheet(const QString& packageURL, const MediaReference& media,
    const TimelineClip& clip, double playhead, double canvasAspect, ApplyCallback onApply,
    std::function<void()> onCancel, QWidget* parent)
    : CropSheetBase(isImageMedia(media) ? QStringLiteral("Crop Image") : QStringLiteral("Crop Layer"),
        clip.label && !clip.label->isEmpty()
            ? *clip.label
            : QStringLiteral("Drag to select the visible portion. Resize from corners or move the box."),
        440, layerLocks(), std::move(onCancel), parent)
    , m_media(media)
    , m_clip(clip)
    , m_canvasAspect(canvasAspect)
    , m_onApply(std::move(onApply))
{
    setObjectName(QStringLiteral("layerCropEditorSheet"));
    stage()->setMediaSize(mediaSize(media));
    stage()->interaction().setCropRect(initialCropRect(clip, playhead));
    m_sourceSeconds = sourceSeconds(clip, playhead);
    // A path the package refuses is a missing file: the spinner stays, the crop still works.
    const std::optional<QString> path = resolvePackagePath(packageURL, media.relativePath);
    if (path && QFileInfo(*path).isFile()) {
        m_picturePath = path;
        if (isImageMedia(media))
            loadImage(*path);
        else
            loadMovie(*path, m_sourceSeconds);
    }
    chooseAspectLock(QStringLiteral("free"));
    emit stage()->cropChanged();
}

QSizeF LayerCropEditorSheet::mediaSize(const MediaReference& media)
{
    const double width = media.width ? double(std::max<std::int64_t>(*media.width, 2)) : 1920.0;
    const double height = media.height ? double(std::max<std::int64_t>(*media.height, 2)) : 1080.0;
    return { width, height };
}

std::optional<double> LayerCropEditorSheet::ratioOf(const QString& raw) const
{
    if (raw == QLatin1String("capture")) {
        const QSizeF size = mediaSize(m_media);
        return size.width() / size.height();
    }
    if (raw == QLatin1String("ratio16_9"))
        return 16.0 / 9.0;
    if (raw == QLatin1String("ratio4_3"))
        return 4.0 / 3.0;
    if (raw == QLatin1String("square"))
        return 1.0;
    if (raw == QLatin1String("ratio9_16"))
        return 0.5625;
    if (raw == QLatin1String("ratio3_4"))
        return 0.75;
    return std::nullopt;
}

QRectF LayerCropEditorSheet::initialCropRect(const TimelineClip& clip, double playhead)
{
    const LayerTransform sampled = LayerKeyframeSampler::transform(
        playhead - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
    const LayerTransform* chosen = nullptr;
    if (carriesCrop(sampled))
        chosen = &sampled;
    else if (carriesCrop(clip.transform))
        chosen = &clip.transform;
    else
        for (const LayerKeyframe& keyframe : clip.keyframes)
            if (carriesCrop(keyframe.transform)) {
                chosen = &keyframe.transform;
                break;
            }
    if (!chosen)
        return { 0.05, 0.05, 0.9, 0.9 };
    const LayerTransform::Crop crop = chosen->sanitizedCrop();
    return { crop.left, crop.top, std::max(1 - crop.left - crop.right, 0.05),
        std::max(1 - crop.top - crop.bottom, 0.05) };
}

double LayerCropEditorSheet::sourceSeconds(const TimelineClip& clip, double playhead)
{
    return clip.sourceIn.seconds + std::max(playhead - clip.start.seconds, 0.0) * std::max(clip.speed, 0.05);
}

TimelineClip LayerCropEditorSheet::croppedClip(
    const TimelineClip& clip, const QRectF& rect, QSizeF media, double canvasAspect)
{
    const LayerTransform::Crop edges = CropRouteActions::cropEdges(rect);
    // The aspect of what stays visible once the edges are stored, not of the selection.
    const double pixelAspect = ((1 - edges.left - edges.right) * media.width())
        / std::max((1 - edges.top - edges.bottom) * media.height(), 1.0);
    const double canvas = std::max(canvasAspect, 0.05);
    std::optional<double> reshape;
    if (pixelAspect > 0.05 && canvas > 0.05)
        reshape = pixelAspect;
    TimelineClip edited = clip;
    CropRouteActions::writeCrop(edited, edges, reshape, canvas);
    return edited;
}

void LayerCropEditorSheet::apply()
{
    const CropInteraction& crop = stage()->interaction();
    const TimelineClip edited = croppedClip(m_clip, crop.sanitize(crop.cropRect()), crop.mediaSize(), m_canvasAspect);
    if (m_onApply)
        m_onApply(edited);
}

} // namespace velotrine

#include "moc_LayerCropEditorSheet.cpp"
