#include "Features/Timeline/Panel/TimelineGestureRouter.h"

#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelineRulerLayer.h"
#include "Features/Timeline/Panel/TimelineTrackHeaderLayer.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;

// Writes what happened to it, in order.
class RecordingGesture : public TimelineGesture {
public:
    explicit RecordingGesture(double distance = 0)
        : m_distance(distance)
    {
    }
    double minimumDistance() const override { return m_distance; }
    void change(const TimelinePointer& p) override { log << QStringLiteral("change %1").arg(p.translation.x()); }
    void end(const TimelinePointer&) override { log << QStringLiteral("end"); }
    void click(const TimelinePointer&) override { log << QStringLiteral("click"); }
    void cancel() override { log << QStringLiteral("cancel"); }
    QStringList log;

private:
    double m_distance;
};

// A layer over the whole viewport that offers one gesture and tooltip.
class CoverLayer : public TimelineViewportLayer {
public:
    int z() const override { return 30; }
    void paint(QPainter&, const TimelinePaintContext&) override { }
    void hitTest(const TimelinePointer&, const TimelinePaintContext& context, TimelineHitList& hits) override
    {
        TimelineHit hit;
        hit.paneRect = context.viewport;
        hit.gesture = gesture;
        hit.toolTip = toolTip;
        hit.cursor = Qt::SizeHorCursor;
        hits.append(hit);
    }
    std::shared_ptr<RecordingGesture> gesture;
    QString toolTip;
};

// Paints its rows magenta, beyond their bounds too, and takes their presses.
class MagentaDelegate : public TimelineLaneRowDelegate {
public:
    explicit MagentaDelegate(TimelineLane lane)
        : m_lane(lane)
    {
    }
    bool handles(const TimelineLane& lane) const override { return lane == m_lane; }
    void paintRow(QPainter& painter, const TimelineRowContext&) override
    {
        painter.fillRect(QRectF(-5000, -5000, 10000, 10000), Qt::magenta);
    }
    void hitTestRow(
        QPointF point, const TimelinePointer&, const TimelineRowContext& row, TimelineHitList& hits) override
    {
        lastPoint = point;
        TimelineHit hit;
        hit.gesture = gesture;
        hit.paneRect = row.paint->paneRowRect(row.paint->layout->rows[row.index]);
        hits.append(hit);
    }
    std::shared_ptr<RecordingGesture> gesture = std::make_shared<RecordingGesture>();
    QPointF lastPoint;

private:
    TimelineLane m_lane;
};

struct RouterFixture : test::LaneAreaFixture {
    RouterFixture()
    {
        ClipLaneRowDelegate::install(*area, model);
        session.setPixelsPerSecond(20);
        setProject(test::panelProject({
            timelineClip(1, TrackKind::screen, 0, 30),
            timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
            timelineClip(3, TrackKind::music, 0, 5),
        }));
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    QPointF rowPoint(int row, double laneX) const
    {
        const TimelineLaneLayout::Row& r = area->layout().rows[row];
        return QPointF(148 + laneX, r.top + r.height / 2);
    }
};

TEST(TimelineGestureRouter, pressesGoToTheRulerTheHeadersAndTheRowsDelegates)
{
    RouterFixture f;
    const TimelinePaintContext context = f.area->paintContext(f.viewport()->rect());
    auto firstHit = [&](QPointF at) {
        TimelinePointer pointer;
        pointer.pane = at;
        const TimelineHitList hits = f.area->router().hitTest(pointer, context);
        return hits.isEmpty() ? std::optional<TimelineHit>() : std::optional<TimelineHit>(hits.first());
    };
    const TimelineLaneLayout::Row& row1 = f.area->layout().rows[1];
    const std::optional<TimelineHit> ruler = firstHit(QPointF(400, 10));
    ASSERT_TRUE(ruler && ruler->gesture);
    EXPECT_EQ(ruler->paneRect.height(), 22);
    // Headers sit 4 points below their lane's top; the name area takes the press.
    const std::optional<TimelineHit> header = firstHit(QPointF(60, row1.top + 8));
    ASSERT_TRUE(header && header->gesture);
    EXPECT_TRUE(QRectF(0, row1.top + 4, 148, row1.height).contains(header->paneRect));
    EXPECT_FALSE(firstHit(QPointF(60, 10))) << "the corner takes nothing";

    // A delegate registered later takes its row (the overlays on top); the clip lanes' keeps the
    // others (the screen below it, the music below that).
    const TimelineLaneLayout::Row& row0 = f.area->layout().rows[0];
    ASSERT_EQ(row0.lane, TimelineLane::of(TrackKind::overlays, 0));
    ASSERT_EQ(row1.lane, TimelineLane::of(TrackKind::screen, 0));
    auto magenta = std::make_shared<MagentaDelegate>(row0.lane);
    f.area->addRowDelegate(magenta);
    f.mouse(QEvent::MouseButtonPress, f.rowPoint(0, 100), Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.rowPoint(0, 100), Qt::NoButton);
    EXPECT_EQ(magenta->gesture->log, (QStringList { QStringLiteral("change 0"), QStringLiteral("end") }));
    EXPECT_NEAR(magenta->lastPoint.x(), 100, 1e-9);
    EXPECT_NEAR(magenta->lastPoint.y(), row0.height / 2, 1e-9);
    const int screen = 1;
    f.mouse(QEvent::MouseButtonPress, f.rowPoint(screen, 100), Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.rowPoint(screen, 100), Qt::NoButton);
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { test::clipId(1) });
    EXPECT_EQ(f.calls.calls, QStringList { QStringLiteral("focus") }) << "the edit surface first";
    EXPECT_EQ(magenta->gesture->log.size(), 2);

    // It paints its row only, however far it paints.
    const QImage image = f.render();
    EXPECT_EQ(image.pixelColor(f.rowPoint(0, 300).toPoint()), QColor(Qt::magenta));
    EXPECT_NE(image.pixelColor(f.rowPoint(1, 300).toPoint()), QColor(Qt::magenta));
    EXPECT_NE(image.pixelColor(f.rowPoint(2, 300).toPoint()), QColor(Qt::magenta));
    EXPECT_NE(image.pixelColor(QPoint(60, int(row0.top + 4))), QColor(Qt::magenta)) << "nor the header";
    EXPECT_NE(image.pixelColor(QPoint(400, 10)), QColor(Qt::magenta)) << "nor the ruler";
    const int gapY = int(row0.top + row0.height + 2);
    EXPECT_NE(image.pixelColor(QPoint(400, gapY)), QColor(Qt::magenta)) << "nor the gap below it";
}

TEST(TimelineGestureRouter, aMinimumDistanceTellsClicksFromDrags)
{
    RouterFixture f;
    auto cover = std::make_shared<CoverLayer>();
    f.area->router().addLayer(cover);
    struct Case {
        double travel;
        QStringList log;
    };
    for (const Case& c : { Case { 2, { QStringLiteral("click") } },
             Case { 4, { QStringLiteral("change 4"), QStringLiteral("change 5"), QStringLiteral("end") } } }) {
        cover->gesture = std::make_shared<RecordingGesture>(3);
        f.mouse(QEvent::MouseButtonPress, QPointF(400, 100), Qt::LeftButton);
        f.mouse(QEvent::MouseMove, QPointF(400 + c.travel, 100), Qt::LeftButton);
        if (c.travel > 3)
            f.mouse(QEvent::MouseMove, QPointF(405, 100), Qt::LeftButton);
        f.mouse(QEvent::MouseButtonRelease, QPointF(405, 100), Qt::NoButton);
        EXPECT_EQ(cover->gesture->log, c.log) << c.travel;
    }
}

TEST(TimelineGestureRouter, aLostDragIsCancelledOnceAndNeverEnded)
{
    RouterFixture f;
    auto cover = std::make_shared<CoverLayer>();
    f.area->router().addLayer(cover);
    struct Case {
        const char* name;
        std::function<void()> lose;
    };
    const QList<Case> cases = {
        { "a popup takes the focus",
            [&] {
                QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
                QApplication::sendEvent(f.area.get(), &out);
            } },
        { "Escape",
            [&] {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(f.area.get(), &escape);
            } },
        { "a move with the button up", [&] { f.mouse(QEvent::MouseMove, QPointF(430, 100), Qt::NoButton); } },
        { "the window deactivates",
            [&] {
                QEvent deactivate(QEvent::WindowDeactivate);
                QApplication::sendEvent(f.area.get(), &deactivate);
            } },
    };
    for (const Case& c : cases) {
        cover->gesture = std::make_shared<RecordingGesture>(0);
        f.mouse(QEvent::MouseButtonPress, QPointF(400, 100), Qt::LeftButton);
        f.mouse(QEvent::MouseMove, QPointF(420, 100), Qt::LeftButton);
        c.lose();
        f.mouse(QEvent::MouseMove, QPointF(440, 100), Qt::LeftButton);
        f.mouse(QEvent::MouseButtonRelease, QPointF(440, 100), Qt::NoButton);
        EXPECT_EQ(cover->gesture->log,
            (QStringList { QStringLiteral("change 0"), QStringLiteral("change 20"), QStringLiteral("cancel") }))
            << c.name;
    }
    // The editor moving the focus inside the window keeps the drag.
    cover->gesture = std::make_shared<RecordingGesture>(0);
    f.mouse(QEvent::MouseButtonPress, QPointF(400, 100), Qt::LeftButton);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(f.area.get(), &out);
    f.mouse(QEvent::MouseButtonRelease, QPointF(400, 100), Qt::NoButton);
    EXPECT_EQ(cover->gesture->log, (QStringList { QStringLiteral("change 0"), QStringLiteral("end") }));
}

TEST(TimelineGestureRouter, hoverSetsTheCursorAndTooltipsStayPlainText)
{
    RouterFixture f;
    f.area->show();
    auto cover = std::make_shared<CoverLayer>();
    cover->toolTip = QStringLiteral("<b>x</b>");
    f.area->router().addLayer(cover);
    f.mouse(QEvent::MouseMove, QPointF(400, 100), Qt::NoButton);
    EXPECT_EQ(f.viewport()->cursor().shape(), Qt::SizeHorCursor);
    QHelpEvent help(QEvent::ToolTip, QPoint(400, 100), f.viewport()->mapToGlobal(QPoint(400, 100)));
    QApplication::sendEvent(f.viewport(), &help);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

} // namespace
} // namespace velotrine
