#pragma once

#include "Core/Commands/BatchTrimClipsCommand.h"
#include "Core/Models/ClipMove.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/Timeline/Blocks/ClipLaneAreaFixture.h"

#include <QMouseEvent>
#include <QTest>

namespace velotrine::test {

// A clip lane area that records the moves, trims, bookmarks and zoom blocks it reports, with
// the modifiers under the test's control and snapping off unless a test turns it on.
struct ClipGestureArea : ClipLaneArea {
    Qt::KeyboardModifiers held;
    QList<QList<ClipMove>> moves;
    QList<QList<BatchTrimClipsCommand::Item>> trims;
    int bookmarks = 0;
    QList<double> zoomsAdded;

    explicit ClipGestureArea(QList<TimelineClip> clips, QSize size = QSize(1000, 400))
        : ClipLaneArea(std::move(clips), size)
    {
        model.setModifierSource([this] { return held; });
        session.setSnapEnabled(false);
        QObject::connect(&model.events(), &TimelinePanelEvents::clipsMoved,
            [this](const QList<ClipMove>& items) { moves.append(items); });
        QObject::connect(&model.events(), &TimelinePanelEvents::clipsTrimmed,
            [this](const QList<BatchTrimClipsCommand::Item>& items) { trims.append(items); });
        QObject::connect(
            &model.events(), &TimelinePanelEvents::actionTriggered, [run = [this] { ++bookmarks; }](EditorActionID id) {
                if (id == EditorActionID::addMarkerAtPlayhead)
                    run();
            });
        QObject::connect(&model.events(), &TimelinePanelEvents::zoomAddRequested,
            [this](double seconds) { zoomsAdded.append(seconds); });
    }
    void setProjectShowingUtilityLanes(std::shared_ptr<const VelotrineProject> project)
    {
        setProject(std::move(project));
        TimelinePanelInputs inputs = model.inputs();
        inputs.hideUtilityLanes = false;
        model.setInputs(inputs);
    }
    void press(QPoint at) { QTest::mousePress(viewport(), Qt::LeftButton, {}, at); }
    void move(QPoint to, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(
            QEvent::MouseMove, QPointF(to), viewport()->mapToGlobal(QPointF(to)), Qt::NoButton, buttons, held);
        QApplication::sendEvent(viewport(), &event);
    }
    void release(QPoint at) { QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at); }
    // Press, one move per point of `path` (offsets from the press), release at the last.
    void drag(QPoint from, const QList<QPoint>& path)
    {
        press(from);
        for (QPoint offset : path)
            move(from + offset);
        release(from + (path.isEmpty() ? QPoint() : path.last()));
    }
    int laneIndex(const TimelineLane& lane) { return int(model.lanes().indexOf(lane)); }
};

} // namespace velotrine::test
