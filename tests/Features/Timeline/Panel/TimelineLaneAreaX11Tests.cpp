// The lane viewport in real windows on a private X server, driven by xdotool: a file dragged
// in from another window of the application, an Alt-wheel, and a press whose release a popup
// takes.

#include "Core/Media/MediaDragPayload.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Features/Timeline/Panel/TimelineGestureRouter.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QDrag>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <functional>

namespace velotrine {

namespace {

using test::timelineClip;
using test::waitUntil;

void laneXdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

void laneXdotoolAt(QPoint global, const QStringList& then)
{
    laneXdotool(
        QStringList { QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()) } + then);
}

// A lane area in a window of its own at the screen's top left, over lanes of 44, 22 and 44.
struct WindowedArea : test::LaneAreaFixture {
    WindowedArea()
    {
        session.setSnapEnabled(false);
        session.setPixelsPerSecond(100);
        setProject(test::panelProject({
            timelineClip(1, TrackKind::screen, 0, 30),
            timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
            timelineClip(3, TrackKind::overlays, 0, 5, 1, ClipKind::title),
            timelineClip(4, TrackKind::overlays, 0, 5, 2, ClipKind::overlay),
        }));
        area->setWindowTitle(QStringLiteral("Lanes"));
        area->move(0, 0);
        area->show();
        EXPECT_TRUE(waitUntil([&] { return area->isVisible() && viewport()->isVisible(); }, std::chrono::seconds(30)));
        // Mapped before any pointer event.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(area.get(), 30000));
    }
    QPoint global(QPointF pane) const { return viewport()->mapToGlobal(pane.toPoint()); }
};

// Starts a drag of what `make` gives when pressed.
class DragSource : public QWidget {
public:
    explicit DragSource(std::function<QMimeData*()> make)
        : m_make(std::move(make))
    {
        setWindowTitle(QStringLiteral("Source"));
        resize(160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        drag->setMimeData(m_make());
        drag->exec(Qt::CopyAction);
    }

private:
    std::function<QMimeData*()> m_make;
};

// Presses on the source's centre and, from another process (the drag runs in its own loop
// inside the press), moves through each waypoint in eight steps and lets go at the last.
void dragAlong(DragSource& source, const QList<QPoint>& waypoints)
{
    source.show();
    ASSERT_TRUE(waitUntil([&] { return source.isVisible(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source, 30000));
    QPoint from = source.mapToGlobal(QPoint(80, 60));
    laneXdotoolAt(from, { QStringLiteral("mousedown"), QStringLiteral("1") });
    QProcess pointer;
    QStringList steps;
    for (const QPoint& to : waypoints) {
        for (int i = 1; i <= 8; ++i) {
            const QPoint at = from + (to - from) * i / 8;
            steps << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
                  << QStringLiteral("sleep") << QStringLiteral("0.1");
        }
        from = to;
    }
    steps << QStringLiteral("mouseup") << QStringLiteral("1");
    pointer.start(QStringLiteral("xdotool"), steps);
    ASSERT_TRUE(waitUntil([&] { return pointer.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
}

void aFileDraggedFromAnotherWindowLandsOnItsLane()
{
    WindowedArea f;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("take.mov"));
    QFile(file).open(QIODevice::WriteOnly);
    DragSource source([file] {
        auto* data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(file) });
        return data;
    });
    source.move(0, 400);
    const TimelineLaneLayout::Row row = f.area->layout().rows[2];
    dragAlong(source, { f.global(QPointF(148 + 212, row.top + 10)) });
    ASSERT_TRUE(waitUntil([&] { return !f.calls.calls.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(f.calls.calls,
        QStringList {
            QStringLiteral("files(%1,%2,%3,2)").arg(file, enumName(row.lane.track)).arg(row.lane.layerIndex) });
}

// A media bin tile's drag that comes in over the ruler, where nothing may land, still lands on
// the lane it is let go over, once: the lanes answer each position, not the whole area at once.
void aTileDraggedInOverTheRulerLandsOnTheLaneBelow()
{
    WindowedArea f;
    DragSource source([] {
        auto* data = new QMimeData;
        data->setText(MediaImportService::mediaDragPayload({ QUuid::createUuid() }));
        return data;
    });
    source.move(0, 400);
    const TimelineLaneLayout::Row row = f.area->layout().rows[1];
    // Round the window's right end, in over the ruler, down onto the lane.
    const QPoint beside = f.global(QPointF(f.viewport()->width() + 60, 8));
    dragAlong(source,
        { QPoint(beside.x(), source.mapToGlobal(QPoint(80, 60)).y()), beside, f.global(QPointF(148 + 312, 8)),
            f.global(QPointF(148 + 312, row.top + 10)) });
    ASSERT_TRUE(waitUntil([&] { return !f.calls.calls.isEmpty(); }, std::chrono::seconds(30)));
    // Proves that the drop lands once: a slow machine can only make it pass.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(f.calls.calls,
        QStringList { QStringLiteral("media(1,%1,%2,3)").arg(enumName(row.lane.track)).arg(row.lane.layerIndex) });
}

void anAltWheelZoomsTheScale()
{
    WindowedArea f;
    const QPoint at = f.global(QPointF(600, 60));
    laneXdotoolAt(at, {});
    ASSERT_TRUE(waitUntil([&] { return f.viewport()->underMouse(); }, std::chrono::seconds(30)));
    laneXdotool({ QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("click"), QStringLiteral("4"),
        QStringLiteral("keyup"), QStringLiteral("alt") });
    ASSERT_TRUE(waitUntil([&] { return f.session.pixelsPerSecond() != 100; }, std::chrono::seconds(30)));
    EXPECT_NEAR(f.session.pixelsPerSecond(), 100 * std::pow(2.0, 0.384), 1e-6);
}

// Writes what it saw; a press opens a menu, which takes the release.
class PopupGesture : public TimelineGesture {
public:
    void change(const TimelinePointer& pointer) override
    {
        log << QStringLiteral("change");
        if (log.size() == 1) {
            const QPoint global = pointer.global;
            QTimer::singleShot(0, [this, global] {
                menu = new QMenu;
                menu->addAction(QStringLiteral("Item"));
                menu->popup(global + QPoint(20, 20));
            });
        }
    }
    void end(const TimelinePointer&) override { log << QStringLiteral("end"); }
    void click(const TimelinePointer&) override { log << QStringLiteral("click"); }
    void cancel() override { log << QStringLiteral("cancel"); }
    QStringList log;
    QMenu* menu = nullptr;
};

class PopupLayer : public TimelineViewportLayer {
public:
    int z() const override { return 30; }
    void paint(QPainter&, const TimelinePaintContext&) override { }
    void hitTest(const TimelinePointer&, const TimelinePaintContext& context, TimelineHitList& hits) override
    {
        TimelineHit hit;
        hit.paneRect = context.viewport;
        hit.gesture = gesture;
        hits.append(hit);
    }
    std::shared_ptr<PopupGesture> gesture = std::make_shared<PopupGesture>();
};

void aReleaseTakenByAPopupCancelsTheDrag()
{
    WindowedArea f;
    auto layer = std::make_shared<PopupLayer>();
    f.area->router().addLayer(layer);
    laneXdotoolAt(f.global(QPointF(600, 100)), { QStringLiteral("mousedown"), QStringLiteral("1") });
    ASSERT_TRUE(
        waitUntil([&] { return layer->gesture->menu && layer->gesture->menu->isVisible(); }, std::chrono::seconds(30)));
    laneXdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    laneXdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    ASSERT_TRUE(waitUntil([&] { return !layer->gesture->menu->isVisible(); }, std::chrono::seconds(30)));
    laneXdotoolAt(f.global(QPointF(640, 110)), {});
    ASSERT_TRUE(waitUntil([&] { return !f.area->router().isPressed(); }, std::chrono::seconds(30)));
    // Proves that nothing more reaches the gesture: a slow machine can only make it pass.
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(layer->gesture->log, (QStringList { QStringLiteral("change"), QStringLiteral("cancel") }));
    delete layer->gesture->menu;
}

[[maybe_unused]] const bool kLaneAreaChildren = test::isPickerChild()
    && test::registerPickerChild("TimelineLaneAreaUnderX", "fileDrag", aFileDraggedFromAnotherWindowLandsOnItsLane)
    && test::registerPickerChild("TimelineLaneAreaUnderX", "tileDrag", aTileDraggedInOverTheRulerLandsOnTheLaneBelow)
    && test::registerPickerChild("TimelineLaneAreaUnderX", "altWheel", anAltWheelZoomsTheScale)
    && test::registerPickerChild("TimelineLaneAreaUnderX", "popupRelease", aReleaseTakenByAPopupCancelsTheDrag);

} // namespace

TEST(TimelineLaneAreaX11, dropsWheelsAndLostReleasesInRealWindows)
{
    test::XvfbServer server(QSize(1280, 800));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    server.fillRoot(0x303030);
    test::runPickerChildren(server.displayName(), QStringLiteral("TimelineLaneAreaUnderX.*"), 4);
}

} // namespace velotrine
