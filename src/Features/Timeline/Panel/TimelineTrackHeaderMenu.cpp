#include "Features/Timeline/Panel/TimelineTrackHeaderMenu.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelineLaneSelection.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QMenu>
#include <QPointer>

#include <algorithm>

namespace velotrine {

namespace TimelineTrackHeaderMenu {

namespace {

// The lanes without a "Delete Layer" item.
bool headerLaneIsPermanent(const TimelineLane& lane)
{
    return lane.track == TrackKind::keyDisplay || lane.track == TrackKind::zoomPan
        || (lane.track == TrackKind::screen && lane.layerIndex == 0);
}

} // namespace

std::unique_ptr<QMenu> build(TimelinePanelModel& model, const TimelineLane& lane)
{
    auto menu = std::make_unique<QMenu>();
    const VelotrineProject* project = model.project();
    const bool locked = project && project->timeline.lockedLanes.contains(lane.id());
    TimelinePanelModel* target = &model;
    menu->addAction(locked ? QStringLiteral("Unlock Layer") : QStringLiteral("Lock Layer"),
        [target, lane, locked] { emit target->events().laneLocked(lane, !locked); });
    if (participatesInVisualStack(lane.track)) {
        const QList<TimelineLane> lanes = model.reorderableLanes();
        const int count = int(lanes.size());
        const int position = int(lanes.indexOf(lane));
        // Relative moves give up when clamping leaves the lane where it is; the commit ignores
        // a target equal to the lane's own position anyway.
        auto move = [target, lane, position, count](int to, bool relative) {
            if (position < 0 || count == 0)
                return;
            const int clamped = std::clamp(to, 0, count - 1);
            if (relative && clamped == position)
                return;
            TimelineLaneSelection::commitVisualLaneReorder(*target, lane, clamped);
        };
        const struct {
            const char* title;
            int to;
            bool relative;
        } kMoves[] = {
            { "Bring Layer Forward", position - 1, true },
            { "Send Layer Backward", position + 1, true },
            { "Bring to Front", 0, false },
            { "Send to Back", count - 1, false },
        };
        for (const auto& item : kMoves) {
            QAction* action = menu->addAction(QString::fromLatin1(item.title),
                [move, to = item.to, relative = item.relative] { move(to, relative); });
            action->setEnabled(!locked);
        }
    }
    menu->addAction(
        QStringLiteral("Select All on Layer"), [target, lane] { TimelineLaneSelection::selectLane(*target, lane); });
    if (!headerLaneIsPermanent(lane)) {
        menu->addSeparator();
        QAction* remove = menu->addAction(QStringLiteral("Delete Layer"), [target, lane] {
            QPointer<TimelinePanelModel> alive(target);
            target->performDeferredTimelineAction([alive, lane] {
                if (alive)
                    emit alive->events().laneDeleteRequested(lane);
            });
        });
        remove->setEnabled(!locked && !model.timelineClipIndex().laneIsEmpty(lane.track, lane.layerIndex));
    }
    return menu;
}

void show(TimelinePanelModel& model, const TimelineLane& lane, QPoint global)
{
    const std::unique_ptr<QMenu> menu = build(model, lane);
    menu->exec(global);
}

} // namespace TimelineTrackHeaderMenu

} // namespace velotrine
