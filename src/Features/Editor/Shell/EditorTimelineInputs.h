#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/VelotrineProject.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

class EditorSettingsStore;

// One step of the open-group breadcrumb.
struct CompoundPathEntry {
    QUuid id;
    QString name;
    bool operator==(const CompoundPathEntry&) const = default;
};

// What the timeline panel shows, as one value the editor hands over whenever an input
// changes. The project is shared, not copied: a new revision means a new project.
struct EditorTimelineInputs {
    // The project as the timeline shows it (scoped to the open group); none without one.
    std::shared_ptr<const VelotrineProject> project;
    std::uint64_t projectRevision = 0;
    std::optional<QString> packagePath;
    // Every clip of the open project's whole timeline.
    std::shared_ptr<const QList<TimelineClip>> sourceClips;

    bool canUndo = false;
    bool canRedo = false;
    bool hasClipPropertiesClipboard = false;
    QList<CompoundPathEntry> compoundPath; // outermost first
    double timeOrigin = 0; // seconds
    std::optional<double> scopedDuration; // seconds, inside a group
    bool hideUtilityLanes = false;
    bool isRecordingVoiceover = false;
    std::optional<QDateTime> voiceoverStartedAt;
    double voiceoverTimelineStart = 0; // seconds
    bool blocksExternalScroll = false;

    EditorSettingsStore* editorSettings = nullptr; // not owned

    // Projects compare by revision, never by content.
    bool operator==(const EditorTimelineInputs& other) const;
};

} // namespace velotrine
