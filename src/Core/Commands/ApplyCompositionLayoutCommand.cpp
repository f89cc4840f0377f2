#include "Core/Commands/ApplyCompositionLayoutCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine {

namespace {

// The layout's own tolerance for a clip under the playhead.
constexpr double kPlayheadSlack = 0.002;
// The rounded webcam's corner radius is kept in 1080ths of its side.
constexpr double kWebcamRadiusUnit = 1080;

std::optional<double> mediaAspect(const TimelineClip* clip, const VelotrineProject& project)
{
    if (!clip || !clip->mediaID)
        return std::nullopt;
    for (const MediaReference& media : project.media) {
        if (media.id != *clip->mediaID)
            continue;
        if (!media.width || !media.height || *media.width < 1 || *media.height < 1)
            return std::nullopt;
        return double(*media.width) / double(*media.height);
    }
    return std::nullopt;
}

// The clip of the lowest layer above `above` (the first in timeline order on a tie).
const TimelineClip* lowestLayer(const QList<TimelineClip>& clips, std::optional<std::int64_t> above)
{
    const TimelineClip* best = nullptr;
    for (const TimelineClip& clip : clips) {
        if (above && clip.layerIndex <= *above)
            continue;
        if (!best || clip.layerIndex < best->layerIndex)
            best = &clip;
    }
    return best;
}

const TimelineClip* firstWhere(const QList<TimelineClip>& clips, auto&& matches)
{
    const auto found = std::find_if(clips.cbegin(), clips.cend(), matches);
    return found == clips.cend() ? nullptr : &*found;
}

} // namespace

ApplyCompositionLayoutCommand::ApplyCompositionLayoutCommand(CompositionLayoutPreset preset, double playheadSeconds)
    : m_preset(preset)
    , m_playheadSeconds(playheadSeconds)
{
}

void ApplyCompositionLayoutCommand::validate(const VelotrineProject& project) const
{
    if (!firstWhere(project.timeline.clips, [](const TimelineClip& c) { return c.track == TrackKind::screen; }))
        CommandSupport::fail(QStringLiteral("No screen clip to layout"));
}

QList<TimelineClip> ApplyCompositionLayoutCommand::clipsAtPlayhead(
    const VelotrineProject& project, TrackKind track) const
{
    QList<TimelineClip> result;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.track == track && !clip.parentID && clip.start.seconds - kPlayheadSlack <= m_playheadSeconds
            && m_playheadSeconds <= clip.endSeconds() + kPlayheadSlack)
            result.append(clip);
    }
    return result;
}

void ApplyCompositionLayoutCommand::pose(QList<TimelineClip>& clips, const QUuid& id, const LayerTransform& transform)
{
    TimelineClip* clip = CommandSupport::findClip(clips, id);
    if (!clip)
        return;
    if (!m_previousClips.contains(id))
        m_previousClips.insert(id, *clip);
    clip->transform = transform;
}

void ApplyCompositionLayoutCommand::execute(VelotrineProject& project)
{
    m_previousClips.clear();
    m_previousWebcam = project.webcam;
    m_previousGuides = project.canvas.guides;
    m_previousShowGuides = project.canvas.showGuides;
    m_previousSnap = project.canvas.snapToGuides;
    m_previousScreenScale = project.canvas.screenScale;
    m_previousPolished = project.canvas.isPolished;
    m_previousVisualStackOrder = project.timeline.visualStackOrder;

    const double canvasAspect = double(project.canvas.width > 0 ? project.canvas.width : 1)
        / double(std::max<std::int64_t>(project.canvas.height, 1));
    const QList<TimelineClip>& all = project.timeline.clips;

    const QList<TimelineClip> screens = clipsAtPlayhead(project, TrackKind::screen);
    QList<TimelineClip> screenTrack;
    for (const TimelineClip& clip : all) {
        if (clip.track == TrackKind::screen)
            screenTrack.append(clip);
    }
    std::optional<TimelineClip> screen;
    if (const TimelineClip* atPlayhead = lowestLayer(screens, std::nullopt))
        screen = *atPlayhead;
    else if (const TimelineClip* any = lowestLayer(screenTrack, std::nullopt))
        screen = *any;
    std::optional<TimelineClip> secondScreen;
    if (screen) {
        if (const TimelineClip* above = lowestLayer(screens, screen->layerIndex))
            secondScreen = *above;
    }
    const auto onTrack = [](TrackKind track) { return [track](const TimelineClip& c) { return c.track == track; }; };
    const QList<TimelineClip> brolls = clipsAtPlayhead(project, TrackKind::broll);
    std::optional<TimelineClip> broll;
    if (!brolls.isEmpty())
        broll = brolls.first();
    else if (const TimelineClip* first = firstWhere(all, onTrack(TrackKind::broll)))
        broll = *first;
    const QList<TimelineClip> cameras = clipsAtPlayhead(project, TrackKind::camera);
    std::optional<TimelineClip> camera;
    if (!cameras.isEmpty())
        camera = cameras.first();
    else if (const TimelineClip* first = firstWhere(all,
                 [](const TimelineClip& c) { return c.track == TrackKind::camera || c.kind == ClipKind::cameraVideo; }))
        camera = *first;
    const std::optional<TimelineClip> second = broll ? broll : camera ? camera : secondScreen;

    CompositionLayout::MediaAspects aspects;
    aspects.screen = mediaAspect(screen ? &*screen : nullptr, project).value_or(canvasAspect);
    aspects.broll = mediaAspect(second ? &*second : nullptr, project);
    aspects.camera = mediaAspect(camera ? &*camera : nullptr, project).value_or(16.0 / 9);
    const CompositionLayout::Frames frames = CompositionLayout::frames(m_preset, canvasAspect, aspects);

    QList<TimelineClip>& clips = project.timeline.clips;
    if (screen)
        pose(clips, screen->id, frames.screen);
    if (frames.broll && second)
        pose(clips, second->id, *frames.broll);
    const bool cameraPosedAsSecond = second && camera && second->id == camera->id && frames.broll;
    if (frames.camera && camera && !cameraPosedAsSecond) {
        pose(clips, camera->id, frames.webcam ? cameraPose(*frames.camera, *frames.webcam) : *frames.camera);
    }
    if (frames.webcam)
        project.webcam = *frames.webcam;
    const auto defaults = defaultVisualStackOrder();
    project.timeline.visualStackOrder = QList<TrackKind>(defaults.begin(), defaults.end());
    project.canvas.guides = frames.guides;
    CreatedIds::Run guideIds = m_guideIds.run();
    for (CanvasGuide& guide : project.canvas.guides)
        guide.id = guideIds.next();
    project.canvas.screenScale = 1;
    project.canvas.isPolished = true;
}

LayerTransform ApplyCompositionLayoutCommand::cameraPose(LayerTransform slot, const WebcamLayout& webcam)
{
    switch (webcam.shape) {
    case WebcamLayout::Shape::circle:
        slot.maskShape = LayerTransform::MaskShape::circle;
        slot.cornerRadius = 0.5;
        break;
    case WebcamLayout::Shape::rounded:
        slot.maskShape = LayerTransform::MaskShape::rounded;
        slot.cornerRadius = webcam.cornerRadius / kWebcamRadiusUnit;
        break;
    case WebcamLayout::Shape::rectangle:
    case WebcamLayout::Shape::portrait:
        slot.maskShape = LayerTransform::MaskShape::rounded;
        slot.cornerRadius = 0;
        break;
    }
    return slot;
}

void ApplyCompositionLayoutCommand::undo(VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(clips);
    for (auto it = m_previousClips.cbegin(); it != m_previousClips.cend(); ++it) {
        const qsizetype i = CommandSupport::indexOf(index, it.key());
        if (i >= 0)
            clips[i] = it.value();
    }
    if (m_previousWebcam)
        project.webcam = *m_previousWebcam;
    if (m_previousGuides)
        project.canvas.guides = *m_previousGuides;
    if (m_previousShowGuides)
        project.canvas.showGuides = *m_previousShowGuides;
    if (m_previousSnap)
        project.canvas.snapToGuides = *m_previousSnap;
    if (m_previousScreenScale)
        project.canvas.screenScale = *m_previousScreenScale;
    if (m_previousPolished)
        project.canvas.isPolished = *m_previousPolished;
    if (m_previousVisualStackOrder)
        project.timeline.visualStackOrder = *m_previousVisualStackOrder;
}

} // namespace velotrine
