#pragma once

#include "Core/Media/PackageMediaJanitor.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <set>

namespace velotrine {

struct VelotrineProject;

// The cut at the playhead that the two ripple-delete commands share: the selection is trimmed
// on one side of the playhead (gaps closed when rippling), or with no selection the whole
// timeline is cut; then freeze stills no clip uses any more go to the trash. Undo gives back
// the clip and zoom lists and the swept stills. Main thread.
class PlayheadRipple {
public:
    enum class Side { before, after };

    PlayheadRipple(Side side, double at, QSet<QUuid> clipIDs, bool ripple, std::optional<QString> packageURL,
        std::set<TrackKind> followMainTracks);

    QString name() const;
    void validate(const VelotrineProject& project) const;
    void execute(VelotrineProject& project);
    void undo(VelotrineProject& project);

    // The clips of the set with something on that side of the time (more than 0.001 s), in
    // clip-list order.
    static QList<TimelineClip> targets(
        const VelotrineProject& project, double at, const QSet<QUuid>& clipIDs, Side side);
    // The clip with only the part on the kept side of the time, or none when less than
    // 0.05 s of it would stay. The source points follow the kept part.
    static std::optional<TimelineClip> keptPart(const TimelineClip& clip, double at, Side removedSide);

private:
    void trimSelection(VelotrineProject& project) const;
    void trimWholeTimelineBefore(VelotrineProject& project) const;
    void trimWholeTimelineAfter(VelotrineProject& project) const;

    Side m_side;
    double m_at;
    QSet<QUuid> m_clipIDs;
    bool m_ripple;
    std::optional<QString> m_packageURL;
    std::set<TrackKind> m_followMainTracks;
    QList<TimelineClip> m_previousClips;
    QList<ZoomBlock> m_previousZooms;
    PackageMediaJanitor::FreezeSweep m_freezeSweep;
    bool m_executed = false;
};

} // namespace velotrine
