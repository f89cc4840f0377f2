#pragma once

#include "Core/Models/TimelineClip.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

struct VelotrineProject;

// One level of the chain of opened compound clips.
struct TimelineCompoundPathEntry {
    QUuid id;
    QString name;
    bool operator==(const TimelineCompoundPathEntry&) const = default;
};

// What the editor hands the timeline panel each time an input changes. The panel only reads
// it. The project and the source clips are shared, so a push copies no timeline, and the
// revision tells a new project value from the one the panel already has.
struct TimelinePanelInputs {
    // The project as the timeline shows it: the open project at the top level, a copy scoped to
    // the opened compound inside one. None when no project is open.
    std::shared_ptr<const VelotrineProject> project;
    // Advanced by the editor on every change of `project`.
    std::uint64_t projectRevision = 0;
    // The open project's package folder, absolute; none without one.
    std::optional<QString> packageURL;
    // AppState's openProjectGeneration(): a late result applies only while it is the same.
    std::uint64_t openProjectGeneration = 0;
    // The clips of the real timeline (not the scoped copy); none or empty without a project.
    std::shared_ptr<const QList<TimelineClip>> sourceClips;

    bool canUndo = false;
    bool canRedo = false;
    bool hasClipPropertiesClipboard = false;
    // Outermost first; empty at the top level.
    QList<TimelineCompoundPathEntry> compoundPath;
    // The time drawn at the left edge of the lanes: the opened compound's start, else 0.
    double timeOrigin = 0;
    // The opened compound's duration; none at the top level.
    std::optional<double> scopedDuration;
    // Inside an opened compound: no zoom or key-display lane.
    bool hideUtilityLanes = false;
    bool isRecordingVoiceover = false;
    // Wall-clock time at which the take being recorded started.
    std::optional<QDateTime> voiceoverStartedAt;
    // Timeline time at which the take being recorded started.
    double voiceoverTimelineStart = 0;
    // The lane pane does not scroll (the editor's export sheet is up).
    bool blocksExternalScroll = false;

    const QList<TimelineClip>& sourceClipList() const;
    // Projects compare by pointer and revision, never by content.
    bool operator==(const TimelinePanelInputs& other) const;
};

} // namespace velotrine
