#include "Features/Editor/Actions/CropRouteActions.h"

#include "App/AppState.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Timeline/MainPictureAtPlayhead.h"
#include "Features/Editor/Shell/EditorController.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

double canvasCropSum(const CanvasSettings& canvas)
{
    return canvas.cropLeft + canvas.cropRight + canvas.cropTop + canvas.cropBottom;
}

double poseCropSum(const LayerTransform& pose)
{
    return pose.cropLeft + pose.cropRight + pose.cropTop + pose.cropBottom;
}

void setPoseCrop(LayerTransform& pose, const LayerTransform::Crop& edges)
{
    pose.cropLeft = edges.left;
    pose.cropRight = edges.right;
    pose.cropTop = edges.top;
    pose.cropBottom = edges.bottom;
    pose.contentFit = LayerTransform::ContentFit::cover;
}

double clampedCropEdge(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, CropRouteActions::kMaximumEdge);
}

// The crop routes' rule of what a clip's layer crop can show, which the choice of its target clip asks.
class LayerMediaTest {
public:
    explicit LayerMediaTest(const VelotrineProject& project)
        : m_project(project)
    {
    }

    bool operator()(const TimelineClip& clip)
    {
        const bool found = CropRouteActions::resolveMedia(clip, m_project) != nullptr;
        switch (clip.track) {
        case TrackKind::broll:
        case TrackKind::images:
        case TrackKind::overlays:
            return found;
        case TrackKind::screen:
            return found || (clip.isPrimaryMainPicture() && hasScreenCapture());
        default:
            break;
        }
        const bool pictureKind = clip.kind == ClipKind::screenVideo || clip.kind == ClipKind::image
            || clip.kind == ClipKind::broll || clip.kind == ClipKind::overlay;
        return pictureKind && (found || hasScreenCapture());
    }

private:
    // Worked out once, and only when a clip asks.
    bool hasScreenCapture()
    {
        if (!m_screenCaptureKnown) {
            m_screenCapture = m_project.screenCaptureMedia().has_value();
            m_screenCaptureKnown = true;
        }
        return m_screenCapture;
    }

    const VelotrineProject& m_project;
    bool m_screenCaptureKnown = false;
    bool m_screenCapture = false;
};

} // namespace

CropRouteActions::CropRouteActions(EditorController& controller)
    : m_controller(controller)
{
}

const MediaReference* CropRouteActions::resolveMedia(const TimelineClip& clip, const VelotrineProject& project)
{
    if (const MediaReference* media = findMedia(project.media, clip.mediaID))
        return media;
    const QString label = clip.label.value_or(QString()).trimmed();
    if (label.isEmpty())
        return nullptr;
    for (const MediaReference& media : project.media)
        if (QFileInfo(media.relativePath).fileName().compare(label, Qt::CaseInsensitive) == 0)
            return &media;
    return nullptr;
}

std::optional<TimelineClip> CropRouteActions::layerCropTargetClip(const VelotrineProject& project,
    const QSet<QUuid>& selectedClipIDs, const std::optional<QUuid>& focusedClipID, double playheadSeconds)
{
    LayerMediaTest isLayerMedia(project);
    const QList<TimelineClip>& clips = project.timeline.clips;
    if (!selectedClipIDs.isEmpty()) {
        const TimelineClip* firstSelected = nullptr;
        for (const TimelineClip& clip : clips) {
            if (!selectedClipIDs.contains(clip.id) || !isLayerMedia(clip))
                continue;
            if (focusedClipID && clip.id == *focusedClipID)
                return clip;
            if (!firstSelected)
                firstSelected = &clip;
        }
        if (firstSelected)
            return *firstSelected;
    }
    if (focusedClipID) {
        for (const TimelineClip& clip : clips)
            if (clip.id == *focusedClipID) {
                if (isLayerMedia(clip))
                    return clip;
                break;
            }
    }
    return MainPictureAtPlayhead::clip(clips, playheadSeconds);
}

std::optional<TimelineClip> CropRouteActions::layerCropTargetClip() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return std::nullopt;
    const EditorState& state = m_controller.state();
    return layerCropTargetClip(*project, state.selection.clipIDs(), state.selection.focusedClipID(), state.playhead);
}

bool CropRouteActions::isOffDefaultFrame(const TimelineClip& clip)
{
    const LayerTransform& pose = clip.transform;
    return poseCropSum(pose) > kCropEpsilon || std::abs(pose.width - 1) > kFrameTolerance
        || std::abs(pose.height - 1) > kFrameTolerance || std::abs(pose.x - 0.5) > kFrameTolerance
        || std::abs(pose.y - 0.5) > kFrameTolerance;
}

CropRouteActions::ButtonState CropRouteActions::buttonState(
    const VelotrineProject* project, const std::optional<TimelineClip>& target)
{
    ButtonState made;
    const bool canvasCropped = project && canvasCropSum(project->canvas) > kCropEpsilon;
    const bool targetCropped = target && target->hasContentCropAnywhere();
    if (target)
        made.title = targetCropped ? QStringLiteral("Cropped") : QStringLiteral("Crop Layer");
    else
        made.title = canvasCropped ? QStringLiteral("Cropped") : QStringLiteral("Crop");
    made.help = target ? QStringLiteral("Crop the selected layer\u2019s content")
                       : QStringLiteral("Crop the recording region");
    made.showsReset = targetCropped || (!target && canvasCropped);
    if (!made.showsReset && project)
        made.showsReset = std::any_of(project->timeline.clips.cbegin(), project->timeline.clips.cend(),
            [](const TimelineClip& clip) { return clip.isPrimaryMainPicture() && isOffDefaultFrame(clip); });
    return made;
}

CropRouteActions::ButtonState CropRouteActions::buttonState() const
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    return buttonState(project ? &*project : nullptr, layerCropTargetClip());
}

QString CropRouteActions::cropButtonTitle() const { return buttonState().title; }
QString CropRouteActions::cropButtonHelp() const { return buttonState().help; }
bool CropRouteActions::showsResetCrop() const { return buttonState().showsReset; }

LayerTransform::Crop CropRouteActions::cropEdges(const QRectF& rect)
{
    return { clampedCropEdge(rect.left()), clampedCropEdge(1 - rect.right()), clampedCropEdge(rect.top()),
        clampedCropEdge(1 - rect.bottom()) };
}

void CropRouteActions::writeCrop(
    TimelineClip& clip, const LayerTransform::Crop& edges, std::optional<double> reshapeAspect, double canvasAspect)
{
    setPoseCrop(clip.transform, edges);
    if (reshapeAspect)
        TimelineClip::resizeFrame(clip.transform, *reshapeAspect, canvasAspect);
    for (LayerKeyframe& keyframe : clip.keyframes) {
        setPoseCrop(keyframe.transform, edges);
        if (reshapeAspect)
            TimelineClip::resizeFrame(keyframe.transform, *reshapeAspect, canvasAspect);
    }
}

void CropRouteActions::applyCropRecordingToActiveMainClips(const QRectF& rect, double cropPixelAspect)
{
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return;
    // A copy: each perform below replaces the open project.
    const VelotrineProject project = *app.currentProject();
    const double canvasAspect = double(std::max<std::int64_t>(project.canvas.width, 1))
        / double(std::max<std::int64_t>(project.canvas.height, 1));
    const LayerTransform::Crop edges = cropEdges(rect);

    const QSet<QUuid>& selected = m_controller.state().selection.clipIDs();
    QList<TimelineClip> targets;
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.isPrimaryMainPicture() && selected.contains(clip.id))
            targets.append(clip);
    if (targets.isEmpty())
        if (const std::optional<TimelineClip> active
            = MainPictureAtPlayhead::clip(project.timeline.clips, m_controller.state().playhead))
            targets.append(*active);
    if (targets.isEmpty())
        return;

    std::optional<double> reshape;
    if (cropPixelAspect > 0.05 && canvasAspect > 0.05)
        reshape = cropPixelAspect;
    for (TimelineClip& clip : targets) {
        writeCrop(clip, edges, reshape, canvasAspect);
        app.perform(std::make_shared<ModifyClipCommand>(clip));
    }
    if (canvasCropSum(project.canvas) > kCropEpsilon) {
        CanvasSettings canvas = project.canvas;
        canvas.cropLeft = canvas.cropRight = canvas.cropTop = canvas.cropBottom = 0;
        app.perform(std::make_shared<SetCanvasCommand>(canvas));
    }
}

void CropRouteActions::resetActiveCrop()
{
    const std::optional<TimelineClip> target = layerCropTargetClip();
    if (!target || !target->hasContentCropAnywhere()) {
        resetCrop();
        return;
    }
    TimelineClip cleared = *target;
    writeCrop(cleared, {}, std::nullopt, 1);
    AppState& app = m_controller.app();
    app.perform(std::make_shared<ModifyClipCommand>(cleared));
}

void CropRouteActions::resetCrop()
{
    AppState& app = m_controller.app();
    if (!app.currentProject())
        return;
    const VelotrineProject project = *app.currentProject();
    CanvasSettings canvas = project.canvas;
    canvas.cropLeft = canvas.cropRight = canvas.cropTop = canvas.cropBottom = 0;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (!clip.isPrimaryMainPicture() || !isOffDefaultFrame(clip))
            continue;
        TimelineClip reset = clip;
        reset.transform.x = 0.5;
        reset.transform.y = 0.5;
        reset.transform.width = 1;
        reset.transform.height = 1;
        reset.transform.cropLeft = reset.transform.cropRight = reset.transform.cropTop = reset.transform.cropBottom = 0;
        app.perform(std::make_shared<ModifyClipCommand>(reset));
    }
    app.perform(std::make_shared<SetCanvasCommand>(canvas));
}

} // namespace velotrine
