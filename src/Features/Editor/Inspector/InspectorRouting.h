#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Models/ZoomBlock.h"
#include "Features/EditorSession/EditorState.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace velotrine {

// What the inspector column shows for a project and a selection, as plain values: the
// title, the rule that chose the inspector, which inspector and in which form, the clip the
// clip inspectors show, the lock, the targets of speed, pitch and volume edits, the related
// project inspectors and the zoom merge. No widget, no side effect; main thread (the values
// they read live there).
namespace InspectorRouting {

using Project = std::optional<VelotrineProject>;

// Every inspector the column can hold.
enum class InspectorType {
    zoomPlacement,
    batch,
    transition,
    zoom,
    keyDisplay,
    text,
    group,
    shape,
    overlay,
    webcam,
    clip,
    canvas,
    cursor,
    interactionSounds,
};

// The overlay inspector's two forms; every other inspector has none.
enum class InspectorForm { none, layer, main };

// The rule of the column that chose what it shows, first match winning in this order.
enum class InspectorRule { zoomPlacement, batch, transition, zoom, keyDisplay, clip, project, nothing };

// The inspector's name as the user reads it ("Overlay", "Clicks & Typing").
QString displayName(InspectorType type);

// The inspector chosen for one clip and its form.
struct ContextualChoice {
    InspectorType type = InspectorType::clip;
    InspectorForm form = InspectorForm::none;
    bool operator==(const ContextualChoice&) const = default;
};

// One slot of the column: which inspector and in which form. Two equal keys in a row keep
// the living inspector.
struct InspectorSlotKey {
    InspectorType type = InspectorType::clip;
    InspectorForm form = InspectorForm::none;
    bool operator==(const InspectorSlotKey&) const = default;
};

// What the column shows: the rule, its inspectors in order (a clip's inspector then its
// related project inspectors; the project's up to four), the hint, and the subject the
// first inspector edits (a clip, a transition or a zoom block).
struct InspectorRoute {
    InspectorRule rule = InspectorRule::nothing;
    QList<InspectorSlotKey> panes;
    std::optional<QUuid> subject;
    bool showsTransitionHint = false;

    // The inspector type and form of every slot: equal keys keep the widgets.
    QList<InspectorSlotKey> key() const { return panes; }
    std::optional<InspectorType> type() const
    {
        return panes.isEmpty() ? std::nullopt : std::optional<InspectorType>(panes.first().type);
    }
    InspectorForm form() const { return panes.isEmpty() ? InspectorForm::none : panes.first().form; }
};

// The project's clip with `id`, the first with it.
const TimelineClip* findClip(const Project& project, const QUuid& id);

// The header's title: "Place Zoom", "Transition", "Batch · N selected", "Zoom", "Project",
// or the focused clip's (shape clips by their shape).
QString title(const Project& project, const EditorState& state);
// "Blur", "Shape", or the shape kind's title.
QString shapeTitle(const TimelineClip& clip);

// The column's choice.
InspectorRoute route(const Project& project, const EditorState& state);
// The one inspector that fits a clip, by kind, styles and track.
ContextualChoice contextualChoice(const TimelineClip& clip);
// The project inspectors shown under a clip's, in order (canvas, cursor, interaction
// sounds, key display), and whether the transition hint follows.
struct RelatedInspectors {
    QList<InspectorType> inspectors;
    bool hint = false;
};
RelatedInspectors relatedInspectors(const Project& project, const TimelineClip& clip);

// The clip the clip inspectors show: the focused clip, else the first text clip of the
// selection, else its first clip (the selection read in timeline order).
std::optional<TimelineClip> resolvedInspectorClip(const Project& project, const EditorState& state);
// The focused clip's lane is locked, or (that failing) a focused zoom block's lane is.
bool inspectorSelectionLocked(const Project& project, const EditorState& state);
// The zoom lane is locked.
bool zoomLaneLocked(const Project& project);

// The clips a batch speed or pitch change applies to, in timeline order: the selected clips
// on speed tracks, and for each main-lane picture among them every clip on a speed track
// with the same start and duration (within 0.05 s, strictly).
QList<QUuid> speedableBatchIDs(const Project& project, const EditorState& state);
// The clips one clip's speed edit applies to: the batch group when it is part of a larger
// selection, else every clip on a speed track timed like it, else the clip alone.
QList<QUuid> singleClipSpeedTargets(const Project& project, const EditorState& state, const TimelineClip& clip);
// The main form's pitch targets: the batch group when the clip is part of a larger
// selection and the group is not empty, else the clip alone.
QList<QUuid> mainFormPitchTargets(const Project& project, const EditorState& state, const TimelineClip& clip);
// True when a batch volume edit changes the clip: it carries sound.
bool takesBatchVolume(const TimelineClip& clip);

// Width over height of the picture a clip shows, its crop taken off.
double mediaAspect(const Project& project, const TimelineClip& clip);

// The system-audio clips a screen clip's level is mirrored onto (timeline order): those
// overlapping it within 0.05 s, else all of them.
QList<QUuid> systemAudioTargets(const Project& project, const TimelineClip& screen);
// The level mirrored: 0 when muted or silent, else the volume held in 0.05 ... 2.
double systemAudioLevel(const TimelineClip& screen);

// The blocks a zoom inspector edit writes: the edited block, and for each other selected
// block its own range, target, scale and anchor with the edited block's motion, marked
// manual. Selection in timeline order; ids without a block are left out.
QList<ZoomBlock> mergedZoomEdits(const Project& project, const EditorState& state, const ZoomBlock& edited);

// Pen paths a text can run along, in scope order: (id, label), with "Pen path" for an
// unnamed one; paths with fewer than two points are left out.
QList<std::pair<QUuid, QString>> textPathClips(const Project& project, const EditorState& state);

// What a background picked from the library imports as: a video for a video background,
// else (also without a project) an image.
MediaImportService::Kind libraryBackgroundKind(const Project& project);

// The timeline time of a clip-local keyframe time.
inline double keyframeTimelineSeconds(const TimelineClip& clip, double localSeconds)
{
    return clip.start.seconds + localSeconds;
}

} // namespace InspectorRouting

} // namespace velotrine
