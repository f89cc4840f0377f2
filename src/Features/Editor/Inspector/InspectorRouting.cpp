#include "Features/Editor/Inspector/InspectorRouting.h"

#include "Core/Models/ClipKind.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace velotrine::InspectorRouting {

namespace {

constexpr double kSameTimingTolerance = 0.05; // seconds, strict
constexpr double kSystemAudioTolerance = 0.05; // seconds, strict
constexpr double kCropPresence = 0.001;
constexpr double kSmallestFraction = 0.05;
constexpr double kSilentLevel = 0.0001;
constexpr double kDefaultAspect = 16.0 / 9.0;

bool isTextClip(const TimelineClip& clip)
{
    return clip.kind == ClipKind::caption || clip.kind == ClipKind::title || clip.textStyle.has_value();
}

bool hasKeyActivity(const Project& project) { return project && project->interactions.hasRecordedKeyShortcuts(); }

bool isMainLanePicture(const TimelineClip& clip)
{
    return clip.track == TrackKind::screen && clip.lane().layerIndex == 0 && clip.kind != ClipKind::group;
}

bool timedAlike(const TimelineClip& a, const TimelineClip& b)
{
    return std::abs(a.start.seconds - b.start.seconds) < kSameTimingTolerance
        && std::abs(a.duration.seconds - b.duration.seconds) < kSameTimingTolerance;
}

bool laneLocked(const VelotrineProject& project, const TimelineLane& lane)
{
    return project.timeline.lockedLanes.contains(lane.id());
}

QString trackTitle(TrackKind track)
{
    switch (track) {
    case TrackKind::screen:
        return QStringLiteral("Main");
    case TrackKind::camera:
        return QStringLiteral("Webcam");
    case TrackKind::interactionSounds:
        return QStringLiteral("Clicks & Typing");
    case TrackKind::microphone:
    case TrackKind::systemAudio:
    case TrackKind::music:
    case TrackKind::soundEffects:
        return QStringLiteral("Audio");
    case TrackKind::images:
    case TrackKind::overlays:
        return QStringLiteral("Overlay");
    default:
        return QStringLiteral("Clip");
    }
}

double croppedAspect(double base, double left, double right, double top, double bottom)
{
    return base * std::max(1 - left - right, kSmallestFraction) / std::max(1 - top - bottom, kSmallestFraction);
}

} // namespace

QString displayName(InspectorType type)
{
    switch (type) {
    case InspectorType::zoomPlacement:
        return QStringLiteral("Zoom Placement");
    case InspectorType::batch:
        return QStringLiteral("Batch");
    case InspectorType::transition:
        return QStringLiteral("Transition");
    case InspectorType::zoom:
        return QStringLiteral("Zoom");
    case InspectorType::keyDisplay:
        return QStringLiteral("Key Display");
    case InspectorType::text:
        return QStringLiteral("Text");
    case InspectorType::group:
        return QStringLiteral("Compound");
    case InspectorType::shape:
        return QStringLiteral("Shape");
    case InspectorType::overlay:
        return QStringLiteral("Overlay");
    case InspectorType::webcam:
        return QStringLiteral("Webcam");
    case InspectorType::clip:
        return QStringLiteral("Clip");
    case InspectorType::canvas:
        return QStringLiteral("Canvas");
    case InspectorType::cursor:
        return QStringLiteral("Cursor");
    case InspectorType::interactionSounds:
        return QStringLiteral("Clicks & Typing");
    }
    return {};
}

const TimelineClip* findClip(const Project& project, const QUuid& id)
{
    if (!project)
        return nullptr;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

QString shapeTitle(const TimelineClip& clip)
{
    if (!clip.shapeStyle)
        return QStringLiteral("Shape");
    if (clip.shapeStyle->blurRadius > 0.5)
        return QStringLiteral("Blur");
    return ShapeClipStyle::kindDisplayName(clip.shapeStyle->kind);
}

QString title(const Project& project, const EditorState& state)
{
    if (state.addingZoom)
        return QStringLiteral("Place Zoom");
    if (state.selection.transitionID())
        return QStringLiteral("Transition");
    if (state.selection.clipIDs().size() >= 2)
        return QStringLiteral("Batch · %1 selected")
            .arg(state.selection.clipIDs().size() + state.selection.zoomIDs().size());
    if (state.selection.focusedZoomID())
        return QStringLiteral("Zoom");
    const TimelineClip* clip
        = state.selection.focusedClipID() ? findClip(project, *state.selection.focusedClipID()) : nullptr;
    if (!clip)
        return QStringLiteral("Project");
    switch (clip->kind) {
    case ClipKind::caption:
        return QStringLiteral("Caption");
    case ClipKind::title:
        return QStringLiteral("Title");
    case ClipKind::group:
        return clip->label && !clip->label->isEmpty() ? *clip->label : QStringLiteral("Compound");
    default:
        break;
    }
    if (clip->track == TrackKind::captions)
        return QStringLiteral("Caption");
    if (clip->kind == ClipKind::shape || clip->shapeStyle)
        return shapeTitle(*clip);
    if (clip->kind == ClipKind::image || clip->kind == ClipKind::overlay)
        return QStringLiteral("Overlay");
    // Any other picture, a video too, is named by its lane: on the stills' lanes an "Overlay".
    return trackTitle(clip->track);
}

ContextualChoice contextualChoice(const TimelineClip& clip)
{
    const auto layer = [](InspectorType type) { return ContextualChoice { type, InspectorForm::layer }; };
    const auto plain = [](InspectorType type) { return ContextualChoice { type, InspectorForm::none }; };
    if (clip.kind == ClipKind::caption || clip.kind == ClipKind::title)
        return plain(InspectorType::text);
    if (clip.kind == ClipKind::group)
        return plain(InspectorType::group);
    if (clip.textStyle)
        return plain(InspectorType::text);
    if (clip.kind == ClipKind::shape || clip.shapeStyle)
        return plain(InspectorType::shape);
    if (clip.kind == ClipKind::image || clip.kind == ClipKind::broll || clip.kind == ClipKind::overlay)
        return layer(InspectorType::overlay);
    if (clip.track == TrackKind::broll || clip.track == TrackKind::images || clip.track == TrackKind::overlays)
        return layer(InspectorType::overlay);
    if (clip.isExtraMainView())
        return layer(InspectorType::overlay);
    if (clip.track == TrackKind::camera)
        return plain(InspectorType::webcam);
    if (clip.track == TrackKind::screen)
        return { InspectorType::overlay, InspectorForm::main };
    if (clip.kind == ClipKind::cameraVideo)
        return plain(InspectorType::webcam);
    return plain(InspectorType::clip);
}

RelatedInspectors relatedInspectors(const Project& project, const TimelineClip& clip)
{
    RelatedInspectors related;
    const bool main = clip.isPrimaryMainPicture();
    related.hint = main;
    if (!project)
        return related;
    if (main)
        related.inspectors.append(InspectorType::canvas);
    if (main && project->showsCursorInspector())
        related.inspectors.append(InspectorType::cursor);
    if ((main || clip.track == TrackKind::interactionSounds) && project->showsInteractionSoundsInspector())
        related.inspectors.append(InspectorType::interactionSounds);
    if (main && hasKeyActivity(project))
        related.inspectors.append(InspectorType::keyDisplay);
    return related;
}

InspectorRoute route(const Project& project, const EditorState& state)
{
    InspectorRoute route;
    const auto one = [](InspectorType type, InspectorForm form = InspectorForm::none) {
        return InspectorSlotKey { type, form };
    };
    if (state.addingZoom) {
        route.rule = InspectorRule::zoomPlacement;
        if (project)
            route.panes = { one(InspectorType::zoomPlacement) };
        return route;
    }
    if (state.selection.clipIDs().size() >= 2) {
        route.rule = InspectorRule::batch;
        route.panes = { one(InspectorType::batch) };
        return route;
    }
    if (state.selection.transitionID() && project) {
        for (const TransitionRef& transition : project->timeline.transitions)
            if (transition.id == *state.selection.transitionID()) {
                route.rule = InspectorRule::transition;
                route.panes = { one(InspectorType::transition) };
                route.subject = transition.id;
                return route;
            }
    }
    if (state.selection.focusedZoomID() && project) {
        for (const ZoomBlock& zoom : project->timeline.zooms)
            if (zoom.id == *state.selection.focusedZoomID()) {
                route.rule = InspectorRule::zoom;
                route.panes = { one(InspectorType::zoom) };
                route.subject = zoom.id;
                return route;
            }
    }
    if (state.selection.keyDisplaySelected() && hasKeyActivity(project)) {
        route.rule = InspectorRule::keyDisplay;
        route.panes = { one(InspectorType::keyDisplay) };
        return route;
    }
    if (const std::optional<TimelineClip> clip = resolvedInspectorClip(project, state)) {
        route.rule = InspectorRule::clip;
        const ContextualChoice choice = contextualChoice(*clip);
        route.panes = { one(choice.type, choice.form) };
        const RelatedInspectors related = relatedInspectors(project, *clip);
        for (InspectorType type : related.inspectors)
            route.panes.append(one(type));
        route.showsTransitionHint = related.hint;
        route.subject = clip->id;
        return route;
    }
    if (project) {
        route.rule = InspectorRule::project;
        route.panes = { one(InspectorType::canvas) };
        if (project->showsCursorInspector())
            route.panes.append(one(InspectorType::cursor));
        if (hasKeyActivity(project))
            route.panes.append(one(InspectorType::keyDisplay));
        if (project->showsInteractionSoundsInspector())
            route.panes.append(one(InspectorType::interactionSounds));
        return route;
    }
    return route;
}

std::optional<TimelineClip> resolvedInspectorClip(const Project& project, const EditorState& state)
{
    if (!project)
        return std::nullopt;
    if (state.selection.focusedClipID())
        if (const TimelineClip* focused = findClip(project, *state.selection.focusedClipID()))
            return *focused;
    const TimelineClip* first = nullptr;
    for (const TimelineClip& clip : project->timeline.clips) {
        if (!state.selection.clipIDs().contains(clip.id))
            continue;
        if (isTextClip(clip))
            return clip;
        if (!first)
            first = &clip;
    }
    return first ? std::optional<TimelineClip>(*first) : std::nullopt;
}

bool zoomLaneLocked(const Project& project)
{
    return project && laneLocked(*project, TimelineLane::of(TrackKind::zoomPan, 0));
}

bool inspectorSelectionLocked(const Project& project, const EditorState& state)
{
    if (!project)
        return false;
    if (state.selection.focusedClipID())
        if (const TimelineClip* clip = findClip(project, *state.selection.focusedClipID()))
            if (laneLocked(*project, clip->lane()))
                return true;
    return state.selection.focusedZoomID() && zoomLaneLocked(project);
}

QList<QUuid> speedableBatchIDs(const Project& project, const EditorState& state)
{
    if (!project)
        return {};
    const QList<TimelineClip>& clips = project->timeline.clips;
    QSet<QUuid> chosen;
    QList<const TimelineClip*> mainPictures;
    for (const TimelineClip& clip : clips) {
        if (!state.selection.clipIDs().contains(clip.id) || !isTimedMediaTrack(clip.track))
            continue;
        chosen.insert(clip.id);
        if (isMainLanePicture(clip))
            mainPictures.append(&clip);
    }
    for (const TimelineClip* main : mainPictures)
        for (const TimelineClip& clip : clips)
            if (isTimedMediaTrack(clip.track) && timedAlike(clip, *main))
                chosen.insert(clip.id);
    QList<QUuid> ids;
    for (const TimelineClip& clip : clips)
        if (chosen.remove(clip.id))
            ids.append(clip.id);
    return ids;
}

QList<QUuid> singleClipSpeedTargets(const Project& project, const EditorState& state, const TimelineClip& clip)
{
    QList<QUuid> ids;
    if (state.selection.clipIDs().size() > 1 && state.selection.clipIDs().contains(clip.id))
        ids = speedableBatchIDs(project, state);
    else if (project)
        for (const TimelineClip& other : project->timeline.clips)
            if (isTimedMediaTrack(other.track) && timedAlike(other, clip))
                ids.append(other.id);
    if (ids.isEmpty())
        ids = { clip.id };
    return ids;
}

QList<QUuid> mainFormPitchTargets(const Project& project, const EditorState& state, const TimelineClip& clip)
{
    if (state.selection.clipIDs().size() > 1 && state.selection.clipIDs().contains(clip.id)) {
        QList<QUuid> ids = speedableBatchIDs(project, state);
        if (!ids.isEmpty())
            return ids;
    }
    return { clip.id };
}

bool takesBatchVolume(const TimelineClip& clip)
{
    switch (clip.track) {
    case TrackKind::screen:
    case TrackKind::microphone:
    case TrackKind::systemAudio:
    case TrackKind::interactionSounds:
    case TrackKind::music:
    case TrackKind::soundEffects:
    case TrackKind::broll:
        return true;
    default:
        return clip.kind == ClipKind::broll;
    }
}

double mediaAspect(const Project& project, const TimelineClip& clip)
{
    if (!project)
        return kDefaultAspect;
    std::optional<double> base;
    if (const MediaReference* media = findMedia(project->media, clip.mediaID);
        media && media->width && media->height && *media->width >= 2 && *media->height >= 2)
        base = double(*media->width) / double(*media->height);
    if (!base) {
        if (clip.track != TrackKind::screen) {
            base = kDefaultAspect;
        } else {
            // A recording that never learned its size reads as the default capture size, not
            // as a zero-wide picture.
            const ProjectMetadata& metadata = project->metadata;
            const bool known = metadata.captureWidth >= 2;
            const double width = known ? double(metadata.captureWidth) : 1920.0;
            const double height = known ? (metadata.captureHeight < 2 ? 1.0 : double(metadata.captureHeight)) : 1080.0;
            base = width / height;
        }
    }
    if (clip.hasContentCropAnywhere()) {
        const LayerTransform::Crop crop = clip.transform.sanitizedCrop();
        return croppedAspect(*base, crop.left, crop.right, crop.top, crop.bottom);
    }
    const CanvasSettings& canvas = project->canvas;
    if (clip.track == TrackKind::screen
        && canvas.cropLeft + canvas.cropRight + canvas.cropTop + canvas.cropBottom > kCropPresence)
        return croppedAspect(*base, canvas.cropLeft, canvas.cropRight, canvas.cropTop, canvas.cropBottom);
    return *base;
}

QList<QUuid> systemAudioTargets(const Project& project, const TimelineClip& screen)
{
    if (!project)
        return {};
    QList<QUuid> all;
    QList<QUuid> overlapping;
    for (const TimelineClip& clip : project->timeline.clips) {
        if (clip.track != TrackKind::systemAudio)
            continue;
        all.append(clip.id);
        if (screen.start.seconds < clip.endSeconds() + kSystemAudioTolerance
            && clip.start.seconds < screen.endSeconds() + kSystemAudioTolerance)
            overlapping.append(clip.id);
    }
    return overlapping.isEmpty() ? all : overlapping;
}

double systemAudioLevel(const TimelineClip& screen)
{
    if (screen.isMuted || screen.volume <= kSilentLevel)
        return 0;
    return std::clamp(screen.volume, 0.05, 2.0);
}

QList<ZoomBlock> mergedZoomEdits(const Project& project, const EditorState& state, const ZoomBlock& edited)
{
    QSet<QUuid> targets = state.selection.zoomIDs().isEmpty() ? QSet<QUuid> { edited.id } : state.selection.zoomIDs();
    targets.insert(edited.id);
    if (targets.size() == 1)
        return { edited };
    QList<ZoomBlock> blocks;
    if (!project)
        return blocks;
    for (const ZoomBlock& zoom : project->timeline.zooms) {
        if (!targets.remove(zoom.id))
            continue;
        if (zoom.id == edited.id) {
            blocks.append(edited);
            continue;
        }
        ZoomBlock merged = edited;
        merged.id = zoom.id;
        merged.range = zoom.range;
        merged.targetX = zoom.targetX;
        merged.targetY = zoom.targetY;
        merged.scale = zoom.scale;
        merged.anchorX = zoom.anchorX;
        merged.anchorY = zoom.anchorY;
        merged.isManual = true;
        blocks.append(merged);
    }
    return blocks;
}

QList<std::pair<QUuid, QString>> textPathClips(const Project& project, const EditorState& state)
{
    QList<std::pair<QUuid, QString>> paths;
    if (!project)
        return paths;
    for (const TimelineClip& clip : project->timeline.clipsInScope(state.editingCompoundID())) {
        if (!clip.shapeStyle || clip.shapeStyle->kind != ShapeClipStyle::Kind::path
            || clip.shapeStyle->pathPoints.size() < 2)
            continue;
        const QString label = clip.label.value_or(QString()).trimmed();
        paths.append({ clip.id, label.isEmpty() ? QStringLiteral("Pen path") : label });
    }
    return paths;
}

MediaImportService::Kind libraryBackgroundKind(const Project& project)
{
    return project && project->canvas.backgroundKind == CanvasSettings::BackgroundKind::video
        ? MediaImportService::Kind::video
        : MediaImportService::Kind::image;
}

} // namespace velotrine::InspectorRouting
