#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include "Core/Media/MediaDragPayload.h"
#include "Core/Utilities/Uuid.h"
#include "Support/EventLoopWait.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;

// Lanes of 44, 22 and 44 points: a screen recording, a caption, an overlay; and an overlay on
// a second layer of the same track.
QList<TimelineClip> dropClips()
{
    return {
        timelineClip(1, TrackKind::screen, 0, 30),
        timelineClip(2, TrackKind::captions, 0, 5, 0, ClipKind::caption),
        timelineClip(3, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
        timelineClip(4, TrackKind::overlays, 0, 5, 1, ClipKind::overlay),
    };
}

struct DropFixture : test::LaneAreaFixture {
    QTemporaryDir dir;
    QString file;

    DropFixture()
    {
        file = dir.filePath(QStringLiteral("take.mov"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        session.setSnapEnabled(false);
        session.setPixelsPerSecond(100);
        setProject(test::panelProject(dropClips()), 5);
    }

    int rowOf(const TimelineLane& lane) const
    {
        const QList<TimelineLaneLayout::Row>& rows = area->layout().rows;
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[i].lane == lane)
                return i;
        ADD_FAILURE() << "no lane " << lane.id().toStdString();
        return 0;
    }

    // Enters, moves and drops at a lane point (lane coordinates: x from the gutter's start).
    bool drop(QMimeData& data, QPointF lanePoint, std::optional<TimelineLane>* targeted = nullptr)
    {
        const QPoint pane(int(lanePoint.x() + 148), int(lanePoint.y()));
        QDragEnterEvent enter(pane, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(pane, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        if (targeted)
            *targeted = model.state().dropTargetLane;
        QDropEvent event(pane, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &event);
        return event.isAccepted();
    }
};

void setFile(QMimeData& data, const QString& path) { data.setUrls({ QUrl::fromLocalFile(path) }); }

// Nothing reaches the editor while the drop event runs; the call comes one turn later.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(TimelineLaneAreaDrops, aDropReachesTheEditorWithItsLaneAndTime)
{
    DropFixture f;
    const int overlays = f.rowOf(TimelineLane::of(TrackKind::overlays, 0));
    const TimelineLaneLayout::Row row = f.area->layout().rows[overlays];

    QMimeData data;
    setFile(data, f.file);
    std::optional<TimelineLane> targeted;
    EXPECT_TRUE(f.drop(data, QPointF(212, row.top + 5), &targeted));
    EXPECT_EQ(targeted, row.lane);
    EXPECT_TRUE(f.calls.calls.isEmpty()) << "the import may raise a dialog: not inside the drop";
    settle();
    // (212 − 12) ÷ 100 after the time origin of 5.
    EXPECT_EQ(f.calls.calls, QStringList { QStringLiteral("files(%1,overlays,0,7)").arg(f.file) });
    EXPECT_FALSE(f.model.state().dropTargetLane);
}

TEST(TimelineLaneAreaDrops, theCanvasRuleTakesTheGapsAndTheSpaceBelow)
{
    DropFixture f;
    // Lanes of 44, 22 and 44 points: two overlay layers around a title layer.
    f.setProject(test::panelProject({
                     timelineClip(1, TrackKind::screen, 0, 30),
                     timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
                     timelineClip(3, TrackKind::overlays, 0, 5, 1, ClipKind::title),
                     timelineClip(4, TrackKind::overlays, 0, 5, 2, ClipKind::overlay),
                 }),
        5);
    const QList<TimelineLaneLayout::Row>& rows = f.area->layout().rows;
    ASSERT_EQ(rows.size(), 4);
    ASSERT_EQ(rows[0].height, 44);
    ASSERT_EQ(rows[1].height, 22);
    ASSERT_EQ(rows[2].height, 44);
    struct Case {
        double laneY;
        int lane;
    };
    for (const Case& c : { Case { 22 + 47, 0 }, Case { 22 + 48, 1 }, Case { 280, 3 } }) {
        f.calls.calls.clear();
        QMimeData data;
        setFile(data, f.file);
        EXPECT_TRUE(f.drop(data, QPointF(112, c.laneY))) << c.laneY;
        settle();
        const TimelineLane& lane = rows[c.lane].lane;
        EXPECT_EQ(f.calls.calls,
            QStringList { QStringLiteral("files(%1,%2,%3,6)").arg(f.file, enumName(lane.track)).arg(lane.layerIndex) })
            << c.laneY;
    }
}

TEST(TimelineLaneAreaDrops, payloadsAndLanesThatTakeNothing)
{
    DropFixture f;
    auto project = test::panelProject(dropClips());
    project->timeline.lockedLanes = { TimelineLane::of(TrackKind::overlays, 0).id() };
    f.setProject(project, 5);
    const TimelineLaneLayout::Row locked = f.area->layout().rows[f.rowOf(TimelineLane::of(TrackKind::overlays, 0))];
    const TimelineLaneLayout::Row open = f.area->layout().rows[f.rowOf(TimelineLane::of(TrackKind::overlays, 1))];

    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        double laneY;
        bool accepted;
        QString call;
    };
    const QString id = uuidString(test::mediaId(1));
    const QList<Case> cases = {
        { "a locked lane refuses", [&](QMimeData& d) { setFile(d, f.file); }, locked.top + 4, false, {} },
        { "its neighbour on the same track takes it", [&](QMimeData& d) { setFile(d, f.file); }, open.top + 4, true,
            QStringLiteral("files(%1,overlays,1,6)").arg(f.file) },
        { "an http URL", [](QMimeData& d) { d.setUrls({ QUrl(QStringLiteral("http://example.com/a.mov")) }); },
            open.top + 4, false, {} },
        { "text without the prefix is taken and places nothing",
            [](QMimeData& d) { d.setText(QStringLiteral("/tmp/a.mov")); }, open.top + 4, true, {} },
        { "two ids after the prefix",
            [](QMimeData& d) {
                d.setText(QStringLiteral("velotrine-media:") + uuidString(test::mediaId(1)) + QStringLiteral(", ")
                    + uuidString(test::mediaId(2)));
            },
            open.top + 4, true, QStringLiteral("media(2,overlays,1,6)") },
        { "a repeated id once, an invalid piece skipped",
            [](QMimeData& d) {
                d.setText(QStringLiteral("velotrine-media:") + uuidString(test::mediaId(1)) + QStringLiteral(",")
                    + uuidString(test::mediaId(1)) + QStringLiteral(",not-an-id,")
                    + uuidString(test::mediaId(1)).left(35));
            },
            open.top + 4, true, QStringLiteral("media(1,overlays,1,6)") },
        { "a non-local URL beside a file is skipped",
            [&](QMimeData& d) {
                d.setUrls({ QUrl(QStringLiteral("https://example.com/b.mov")), QUrl::fromLocalFile(f.file) });
            },
            open.top + 4, true, QStringLiteral("files(%1,overlays,1,6)").arg(f.file) },
        { "media ids win over files",
            [&](QMimeData& d) {
                d.setUrls({ QUrl::fromLocalFile(f.file) });
                d.setText(MediaImportService::mediaDragPayload({ test::mediaId(1) }));
            },
            open.top + 4, true, QStringLiteral("media(1,overlays,1,6)") },
    };
    for (const Case& c : cases) {
        f.calls.calls.clear();
        QMimeData data;
        c.fill(data);
        std::optional<TimelineLane> targeted;
        EXPECT_EQ(f.drop(data, QPointF(112, c.laneY), &targeted), c.accepted) << c.name;
        settle();
        EXPECT_EQ(f.calls.calls, c.call.isEmpty() ? QStringList() : QStringList { c.call }) << c.name;
        if (c.laneY == locked.top + 4) {
            EXPECT_FALSE(targeted) << "a locked lane is not highlighted";
        }
    }
}

TEST(TimelineLaneAreaDrops, theZoomLaneTheScaleAndAnotherProject)
{
    DropFixture f;
    TimelinePanelInputs inputs = f.model.inputs();
    inputs.hideUtilityLanes = false;
    inputs.projectRevision = ++f.revision;
    f.model.setInputs(inputs);
    const TimelineLaneLayout::Row zoom = f.area->layout().rows[f.rowOf(TimelineLane::of(TrackKind::zoomPan, 0))];

    QMimeData data;
    setFile(data, f.file);
    EXPECT_TRUE(f.drop(data, QPointF(212, zoom.top + 4)));
    settle();
    EXPECT_EQ(f.calls.calls, QStringList { QStringLiteral("files(%1,none,0,7)").arg(f.file) });

    // At the smallest zoom the time is not halved: (112 − 12) ÷ 0.5 s after the origin.
    f.calls.calls.clear();
    f.session.setPixelsPerSecond(0.5);
    EXPECT_TRUE(f.drop(data, QPointF(112, zoom.top + 4)));
    settle();
    EXPECT_EQ(f.calls.calls, QStringList { QStringLiteral("files(%1,none,0,205)").arg(f.file) });

    // A drop made on project A does nothing once B is open.
    f.calls.calls.clear();
    EXPECT_TRUE(f.drop(data, QPointF(112, zoom.top + 4)));
    f.setProject(test::panelProject(dropClips()), 5);
    settle();
    EXPECT_TRUE(f.calls.calls.isEmpty());
}

TEST(TimelineLaneAreaDrops, anOwnDragShowsNoDropTarget)
{
    DropFixture f;
    const TimelineLaneLayout::Row row = f.area->layout().rows[0];
    for (auto own : std::initializer_list<std::function<void(TimelinePanelState&)>> {
             [](TimelinePanelState& s) { s.clipMoveBuffer.isActive = true; },
             [](TimelinePanelState& s) { s.zoomDragBuffer.isMoveActive = true; },
             [](TimelinePanelState& s) { s.zoomDragBuffer.edgeID = QUuid::createUuid(); },
             [](TimelinePanelState& s) { s.dragSession = DragSession { DragSession::Marquee {} }; },
         }) {
        f.model.clearClipDragChrome();
        f.model.state().dragSession.reset();
        own(f.model.state());
        QMimeData data;
        setFile(data, f.file);
        std::optional<TimelineLane> targeted = TimelineLane::of(TrackKind::music, 9);
        f.drop(data, QPointF(112, row.top + 4), &targeted);
        EXPECT_FALSE(targeted);
    }
}

} // namespace
} // namespace velotrine
