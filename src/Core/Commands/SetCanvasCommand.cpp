#include "Core/Commands/SetCanvasCommand.h"

#include "Core/Models/VelotrineProject.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

namespace {

// An aspect change at least this large is a new shape of canvas, not an adjustment.
constexpr double kRealAspectChange = 0.04;
constexpr double kFullCanvasTolerance = 0.012;
constexpr double kSameAspect = 0.001;

bool isFullCanvas(const LayerTransform& transform)
{
    return std::abs(transform.x - 0.5) <= kFullCanvasTolerance && std::abs(transform.y - 0.5) <= kFullCanvasTolerance
        && std::abs(transform.width - 1) <= kFullCanvasTolerance
        && std::abs(transform.height - 1) <= kFullCanvasTolerance;
}

double aspectFactor(const CanvasSettings& from, const CanvasSettings& to)
{
    return SetCanvasCommand::aspect(to) / SetCanvasCommand::aspect(from);
}

void preserveGraphicGeometry(VelotrineProject& project, const CanvasSettings& from, const CanvasSettings& to)
{
    const double factor = aspectFactor(from, to);
    if (!(std::isfinite(factor) && factor > 0))
        return;
    for (TimelineClip& clip : project.timeline.clips) {
        if (clip.parentID || !isVisualKind(clip.kind) || clip.kind == ClipKind::screenVideo)
            continue;
        clip.transform.height *= factor;
        for (LayerKeyframe& key : clip.keyframes)
            key.transform.height *= factor;
    }
}

void preserveScreenPlateGeometry(VelotrineProject& project, const CanvasSettings& from, const CanvasSettings& to)
{
    const double factor = aspectFactor(from, to);
    if (!std::isfinite(factor) || std::abs(factor - 1) <= kSameAspect)
        return;
    for (TimelineClip& clip : project.timeline.clips) {
        if (clip.parentID || clip.track != TrackKind::screen || isFullCanvas(clip.transform))
            continue;
        clip.transform.height *= factor;
        for (LayerKeyframe& key : clip.keyframes) {
            if (!isFullCanvas(key.transform))
                key.transform.height *= factor;
        }
    }
}

void fillCanvas(LayerTransform& transform)
{
    transform.x = 0.5;
    transform.y = 0.5;
    transform.width = 1;
    transform.height = 1;
}

void resetPicturePlatesToCanvasLocked(VelotrineProject& project)
{
    for (TimelineClip& clip : project.timeline.clips) {
        if (clip.parentID)
            continue;
        const bool plateTrack
            = clip.track == TrackKind::screen || clip.track == TrackKind::camera || clip.track == TrackKind::broll;
        const bool plateKind
            = clip.kind == ClipKind::cameraVideo || clip.kind == ClipKind::broll || clip.kind == ClipKind::freezeFrame;
        if (!plateTrack && !plateKind)
            continue;
        fillCanvas(clip.transform);
        for (LayerKeyframe& key : clip.keyframes)
            fillCanvas(key.transform);
    }
}

LayerTransform::ContentFit contentFit(CanvasSettings::FitMode mode)
{
    switch (mode) {
    case CanvasSettings::FitMode::cover:
        return LayerTransform::ContentFit::cover;
    case CanvasSettings::FitMode::fit:
        return LayerTransform::ContentFit::fit;
    case CanvasSettings::FitMode::fill:
        return LayerTransform::ContentFit::fill;
    }
    return LayerTransform::ContentFit::fit;
}

void syncPrimaryScreenContentFit(VelotrineProject& project, CanvasSettings::FitMode mode, bool includeDefaultKeyframes)
{
    const LayerTransform::ContentFit fit = contentFit(mode);
    for (TimelineClip& clip : project.timeline.clips) {
        if (!clip.isPrimaryMainPicture() || !isFullCanvas(clip.transform))
            continue;
        clip.transform.contentFit = fit;
        if (!includeDefaultKeyframes)
            continue;
        for (LayerKeyframe& key : clip.keyframes) {
            if (isFullCanvas(key.transform))
                key.transform.contentFit = fit;
        }
    }
}

} // namespace

SetCanvasCommand::SetCanvasCommand(CanvasSettings canvas, std::optional<CanvasSettings> previous)
    : m_canvas(std::move(canvas))
    , m_previous(std::move(previous))
{
}

double SetCanvasCommand::aspect(const CanvasSettings& canvas)
{
    return double(std::max<std::int64_t>(canvas.width, 1)) / double(std::max<std::int64_t>(canvas.height, 1));
}

void SetCanvasCommand::execute(VelotrineProject& project)
{
    if (!m_previous)
        m_previous = project.canvas;
    const CanvasSettings old = *m_previous;
    m_previousClips = project.timeline.clips;
    project.canvas = m_canvas;

    if (old.width != m_canvas.width || old.height != m_canvas.height) {
        const bool newShape = std::abs(aspect(old) - aspect(m_canvas)) >= kRealAspectChange;
        preserveGraphicGeometry(project, old, m_canvas);
        if (newShape)
            resetPicturePlatesToCanvasLocked(project);
        else
            preserveScreenPlateGeometry(project, old, m_canvas);
        if (project.exportSettings.width == old.width && project.exportSettings.height == old.height) {
            project.exportSettings.width = m_canvas.width;
            project.exportSettings.height = m_canvas.height;
        }
        if (newShape) {
            if (project.canvas.fitMode == CanvasSettings::FitMode::cover)
                project.canvas.fitMode = CanvasSettings::FitMode::fit;
            syncPrimaryScreenContentFit(project, project.canvas.fitMode, true);
        }
    }
    if (m_canvas.fitMode != old.fitMode)
        syncPrimaryScreenContentFit(project, project.canvas.fitMode, false);
    // Clips left as they were need nothing put back; holding their list would make the next
    // edit of a clip copy every clip.
    if (project.timeline.clips.isSharedWith(*m_previousClips))
        m_previousClips.reset();
}

void SetCanvasCommand::undo(VelotrineProject& project)
{
    if (m_previous)
        project.canvas = *m_previous;
    if (m_previousClips)
        project.timeline.clips = *m_previousClips;
}

} // namespace velotrine
