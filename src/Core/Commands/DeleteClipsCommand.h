#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Commands/TimelineSnapshot.h"
#include "Core/Media/PackageMediaJanitor.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <set>

namespace velotrine {

// Deletes clips with what belongs to them (their link groups, the companions of a deleted
// main screen clip when main linkage is on, the contents of groups), optionally closing the
// gaps they leave ("ripple"), keeps the zoom blocks on the screen recording that remains and
// moves freeze-frame stills that no clip uses any more aside in the package.
//
// Undo puts the stills back and then the clips and zoom blocks exactly as they were before
// the execution, rather than shifting the lanes back: a ripple moves clips that started inside
// the removed span, or would start before 0, to places a reverse shift cannot tell apart.
class DeleteClipsCommand final : public EditorCommand {
public:
    // With `lockedLanes`, the companions that links and the main linkage add stay when their
    // lane is one of those (members of a deleted group still go with it).
    DeleteClipsCommand(QList<QUuid> clipIDs, bool ripple, bool mainLinkageEnabled,
        std::set<TrackKind> mainLinkageTracks, std::optional<QString> packageURL,
        std::optional<QStringList> lockedLanes = std::nullopt);

    // "RippleDeleteClips" or "DeleteClips".
    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::deleteClips; }
    // "No clips to delete" when no id names a clip.
    void validate(const VelotrineProject& project) const override;
    // "No clips to delete" when the widened selection names no clip.
    void execute(VelotrineProject& project) override;
    // "Nothing to undo" before any execution.
    void undo(VelotrineProject& project) override;

    // The clips the last execution removed, in list order.
    const QList<TimelineClip>& removed() const { return m_removed; }
    const PackageMediaJanitor::FreezeSweep& freezeSweep() const { return m_freezeSweep; }

private:
    void rippleRemove(VelotrineProject& project) const;
    void plainRemove(VelotrineProject& project, const QSet<QUuid>& ids) const;

    QList<QUuid> m_clipIDs;
    bool m_ripple;
    bool m_mainLinkageEnabled;
    std::set<TrackKind> m_mainLinkageTracks;
    std::optional<QString> m_packageURL;
    std::optional<QStringList> m_lockedLanes;
    QList<TimelineClip> m_removed;
    TimelineSnapshot m_previous;
    PackageMediaJanitor::FreezeSweep m_freezeSweep;
};

} // namespace velotrine
