#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Models/ClipKind.h"
#include "Core/Models/ClipMove.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/TrackKind.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <set>

namespace velotrine {

// Gives clips new starts and, optionally, new tracks and layers: the end of a clip drag and
// the keyboard nudge. One execution also carries the companions of a moved main screen clip
// (main linkage), the other top-level members of the moved clips' link groups and the contents
// of moved groups; then it lifts a moved clip that lands on an occupied stretch of a creative
// lane to a layer of its own, pushes overlaps apart on the single-lane tracks, re-places the
// zoom blocks when the main screen recording moved and, with `magnetAbut`, closes the gaps of
// the main screen lane. Undo restores the clips and zoom blocks exactly as they were before
// the execution, also the ones that the overlap pass pushed.
class MoveClipsCommand final : public EditorCommand {
public:
    using Item = ClipMove;

    MoveClipsCommand(
        QList<Item> items, bool magnetAbut, bool mainLinkageEnabled, std::set<TrackKind> mainLinkageTracks);

    QString name() const override { return QStringLiteral("MoveClips"); }
    EditorCommandKind kind() const override { return EditorCommandKind::moveClips; }
    // "Nothing to move" without items; "No movable clips in selection" when no item names a
    // clip with a new start of at least -0.0001 s.
    void validate(const VelotrineProject& project) const override;
    // Applies every item whose clip exists (a start below 0 becomes 0); never fails.
    void execute(VelotrineProject& project) override;
    // "Nothing to undo" before any execution.
    void undo(VelotrineProject& project) override;

    const QList<Item>& items() const { return m_items; }
    // What every applied item's clip had before the last execution.
    const QHash<QUuid, MediaTime>& previousStarts() const { return m_previousStarts; }
    const QHash<QUuid, TrackKind>& previousTracks() const { return m_previousTracks; }
    const QHash<QUuid, std::int64_t>& previousLayers() const { return m_previousLayers; }
    const QHash<QUuid, ClipKind>& previousKinds() const { return m_previousKinds; }

    // The kind a clip takes on a new track: the track's own kind, except for the kinds that
    // live on any track (image, overlay, caption, title, shape, path, group) and for the
    // tracks without a kind of their own. A video file never takes the images or overlays
    // lane's kind, which is drawn as a still on every lane after: there a screen or freeze-frame
    // clip keeps its kind and any other becomes b-roll, and a video of a still's kind moved
    // anywhere takes that track's kind as b-roll would.
    static ClipKind kindOnTrack(ClipKind kind, TrackKind track, bool videoFile = false);

private:
    QList<Item> m_items;
    bool m_magnetAbut;
    bool m_mainLinkageEnabled;
    std::set<TrackKind> m_mainLinkageTracks;
    QHash<QUuid, MediaTime> m_previousStarts;
    QHash<QUuid, TrackKind> m_previousTracks;
    QHash<QUuid, std::int64_t> m_previousLayers;
    QHash<QUuid, ClipKind> m_previousKinds;
    TimelineSnapshot m_previous;
};

} // namespace velotrine
