#include "Core/Commands/EditPostProcessing.h"

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ClickClipSpan.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"
#include "Core/Timeline/ZoomLayout.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace velotrine::EditPostProcessing {

namespace {

// Ranges that differ by no more than this are the same layout.
constexpr double kSameRange = 0.001;

bool sameLayout(const QList<ZoomBlock>& a, const QList<ZoomBlock>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || std::abs(a[i].range.start.seconds - b[i].range.start.seconds) > kSameRange
            || std::abs(a[i].range.end.seconds - b[i].range.end.seconds) > kSameRange)
            return false;
    }
    return true;
}

void resolveAfterMove(const MoveClipsCommand& move, VelotrineProject& project)
{
    QSet<QUuid> pinned;
    bool setsLayer = false;
    for (const MoveClipsCommand::Item& item : move.items()) {
        if (item.newTrack || item.newLayerIndex)
            pinned.insert(item.id);
        setsLayer = setsLayer || item.newLayerIndex.has_value();
    }
    TimelineClipLaneResolver::resolveOverlaps(project, pinned);
    if (setsLayer)
        return;
    for (const std::optional<QUuid>& scope : TimelineClipLaneResolver::parentScopes(project))
        TimelineClipLaneResolver::compactLayersInScope(project, scope);
}

} // namespace

bool commandTouchesZooms(const EditorCommand& command) { return command.name().contains(QLatin1String("Zoom")); }

void normalizeZoomOverlaps(VelotrineProject& project)
{
    QList<ZoomBlock>& zooms = project.timeline.zooms;
    if (zooms.size() < 2)
        return;
    QList<ZoomBlock> resolved = ZoomLayout::resolveOverlapsPreservingAll(zooms, true);
    if (!sameLayout(resolved, zooms))
        zooms = std::move(resolved);
}

void resolveLanes(
    const EditorCommand& command, VelotrineProject& project, TimelineClipLaneResolver::SettledLanes* settled)
{
    switch (command.kind()) {
    case EditorCommandKind::moveClips:
        resolveAfterMove(static_cast<const MoveClipsCommand&>(command), project);
        return;
    // The reorders of the visual stack and of stacked layers and the ungroup leave their
    // overlaps as they made them.
    case EditorCommandKind::reorderVisualTrack:
    case EditorCommandKind::reorderStackedLayer:
    case EditorCommandKind::ungroupClips:
        return;
    case EditorCommandKind::modifyClip: {
        const auto& modify = static_cast<const ModifyClipCommand&>(command);
        if (modify.origin() == ModifyClipCommand::Origin::liveDrag
            && laneFamily(modify.clip().track) != TrackLaneFamily::stacked)
            return;
        break;
    }
    default:
        break;
    }
    if (settled)
        settled->resolve(project.timeline);
    else
        TimelineClipLaneResolver::resolveOverlaps(project, {});
}

void afterPerform(
    const EditorCommand& command, VelotrineProject& project, TimelineClipLaneResolver::SettledLanes* settled)
{
    if (commandTouchesZooms(command))
        normalizeZoomOverlaps(project);
    ClickClipSpan::fitToMainPicture(project.timeline);
    resolveLanes(command, project, settled);
}

} // namespace velotrine::EditPostProcessing
