#include "Features/Timeline/Panel/BookmarkBrowser.h"
#include "Features/Timeline/Panel/TimelineGestureRouter.h"
#include "Features/Timeline/Panel/TimelineMarkerDragGesture.h"
#include "Features/Timeline/Panel/TimelineMarkerMenu.h"
#include "Features/Timeline/Panel/TimelineMarkerNavigation.h"
#include "Features/Timeline/Panel/TimelineMarkerOverlay.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;

TimelineMarker bookmark(int n, double time, std::optional<double> end = std::nullopt,
    TimelineMarker::Kind kind = TimelineMarker::Kind::chapter, QString label = {})
{
    TimelineMarker marker;
    marker.id = test::clipId(500 + n);
    marker.time = MediaTime(time);
    if (end)
        marker.endTime = MediaTime(*end);
    marker.kind = kind;
    marker.label = label.isEmpty() ? QStringLiteral("Mark %1").arg(n) : label;
    return marker;
}

struct MarkerFixture : test::LaneAreaFixture {
    QList<TimelineMarker> modified;
    QList<QSet<QUuid>> deleted;
    QList<QUuid> jumped;
    QList<QUuid> renamed;
    int added = 0;

    MarkerFixture()
    {
        QObject::connect(
            &model.events(), &TimelinePanelEvents::markerModified, [this](const TimelineMarker& m) { modified << m; });
        QObject::connect(
            &model.events(), &TimelinePanelEvents::markersDeleted, [this](const QSet<QUuid>& ids) { deleted << ids; });
        QObject::connect(
            &model.events(), &TimelinePanelEvents::markerJumpRequested, [this](const QUuid& id) { jumped << id; });
        QObject::connect(
            &model.events(), &TimelinePanelEvents::markerRenameRequested, [this](const QUuid& id) { renamed << id; });
        QObject::connect(&model.events(), &TimelinePanelEvents::actionTriggered, [this](EditorActionID) { ++added; });
        session.setSnapEnabled(false);
        session.setPixelsPerSecond(50);
    }
    void withMarkers(QList<TimelineMarker> markers, double length = 60, double timeOrigin = 0)
    {
        auto project = test::panelProject({ timelineClip(1, TrackKind::screen, timeOrigin, length) });
        project->timeline.markers = std::move(markers);
        setProject(project, timeOrigin);
    }
    QPointF glyph(const TimelineMarker& marker)
    {
        const TimelinePaintContext context = area->paintContext(QRectF(viewport()->rect()));
        return TimelineMarkerOverlay::glyphRect(context.paneXForTime(marker.time.seconds)).center();
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, viewport()->mapToGlobal(at),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        QApplication::sendEvent(viewport(), &event);
    }
    void drag(QPointF from, double dx, bool release = true)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i)
            mouse(QEvent::MouseMove, from + QPointF(dx * i / 5, 0), Qt::LeftButton);
        if (release)
            mouse(QEvent::MouseButtonRelease, from + QPointF(dx, 0), Qt::NoButton);
    }
};

TEST(TimelineMarkerDrag, aDragMovesByThePointerAndSendsTheMovedBookmarkOnce)
{
    const struct {
        TimelineMarker marker;
        double dx;
        bool snap;
        double time;
        std::optional<double> end;
        const char* why;
    } kCases[] = {
        { bookmark(1, 3.0), 25, false, 3.5, std::nullopt, "25 pt at 50 pt/s" },
        { bookmark(1, 3.0, 5.0), 25, false, 3.5, 5.5, "a range keeps its length" },
        { bookmark(1, 3.0, 3.05), 25, false, 3.5, 3.05, "a stored end too short to count stays" },
        { bookmark(1, 3.0, 5.0), -400, false, 0.0, 2.0, "before the start ends at 0 s" },
        { bookmark(1, 3.0), 5, true, 3.0, std::nullopt, "snaps back onto its own time within 12 pt" },
        { bookmark(1, 3.0), 25, true, 3.5, std::nullopt, "and follows the pointer beyond" },
    };
    for (const auto& c : kCases) {
        MarkerFixture f;
        f.withMarkers({ c.marker });
        f.session.setPlayhead(MediaTime(20));
        f.session.setSnapEnabled(c.snap);
        f.area->show();
        f.drag(f.glyph(c.marker), c.dx, false);
        EXPECT_EQ(f.session.selectedMarkerIDs(), QSet<QUuid> { c.marker.id }) << c.why;
        EXPECT_EQ(f.session.focusedMarkerID(), c.marker.id) << c.why;
        ASSERT_TRUE(f.model.state().markerDragDraft) << c.why;
        EXPECT_TRUE(f.modified.isEmpty()) << c.why;
        f.mouse(QEvent::MouseButtonRelease, f.glyph(c.marker) + QPointF(c.dx, 0), Qt::NoButton);
        ASSERT_EQ(f.modified.size(), 1) << c.why;
        EXPECT_NEAR(f.modified[0].time.seconds, c.time, 1e-9) << c.why;
        EXPECT_EQ(f.modified[0].endTime.has_value(), c.end.has_value()) << c.why;
        if (c.end && f.modified[0].endTime) {
            EXPECT_NEAR(f.modified[0].endTime->seconds, *c.end, 1e-9) << c.why;
        }
        EXPECT_EQ(f.modified[0].label, c.marker.label);
        EXPECT_FALSE(f.model.state().markerDragID);
        EXPECT_FALSE(f.model.state().markerDragDraft);
        EXPECT_DOUBLE_EQ(f.session.playhead().seconds, 20) << "a drag leaves the playhead";
    }
}

TEST(TimelineMarkerDrag, escapeOrALostGrabMidDragSendsNothing)
{
    for (bool escape : { true, false }) {
        MarkerFixture f;
        const TimelineMarker marker = bookmark(1, 3.0);
        f.withMarkers({ marker });
        f.area->show();
        f.drag(f.glyph(marker), 40, false);
        ASSERT_TRUE(f.model.state().markerDragDraft);
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(f.viewport(), &key);
        } else {
            f.area->router().cancel();
        }
        f.mouse(QEvent::MouseButtonRelease, f.glyph(marker) + QPointF(40, 0), Qt::NoButton);
        EXPECT_TRUE(f.modified.isEmpty());
        EXPECT_FALSE(f.model.state().markerDragID);
        EXPECT_FALSE(f.model.state().markerDragOrigin);
        EXPECT_FALSE(f.model.state().markerDragDraft);
    }
}

TEST(TimelineMarkerDrag, aClickSelectsTheBookmarkAloneAndPutsThePlayheadOnItWithinTheScale)
{
    const struct {
        double markerTime;
        double timeOrigin;
        double length;
        double playhead;
    } kCases[] = {
        { 7.25, 0, 60, 7.25 },
        // Inside a compound from 10 to 20 s.
        { 50, 10, 10, 20 },
    };
    for (const auto& c : kCases) {
        MarkerFixture f;
        const TimelineMarker marker = bookmark(1, c.markerTime);
        f.withMarkers({ marker }, c.length, c.timeOrigin);
        TimelinePanelInputs inputs = f.model.inputs();
        inputs.scopedDuration = c.length;
        f.model.setInputs(inputs);
        f.session.setSnapEnabled(true);
        f.session.setPixelsPerSecond(10);
        f.session.setPlayhead(MediaTime(c.timeOrigin + 1));
        f.session.setSelectedClipIDs({ test::clipId(1) });
        f.session.setSelectedZoomIDs({ test::clipId(1001) });
        f.session.setSelectedKeyEventIDs({ test::clipId(70) });
        f.session.setKeyDisplaySelected(true);
        f.playheadClock.startPlaying(c.timeOrigin + 1, 1);
        f.area->show();
        const TimelinePaintContext context = f.area->paintContext(QRectF(f.viewport()->rect()));
        const QPointF at = TimelineMarkerOverlay::glyphRect(context.paneXForTime(c.markerTime)).center();
        f.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        f.mouse(QEvent::MouseMove, at + QPointF(2, 0), Qt::LeftButton);
        f.mouse(QEvent::MouseButtonRelease, at + QPointF(2, 0), Qt::NoButton);
        EXPECT_TRUE(f.modified.isEmpty()) << "under 3 pt is a click";
        EXPECT_EQ(f.session.selectedMarkerIDs(), QSet<QUuid> { marker.id });
        EXPECT_EQ(f.session.focusedMarkerID(), marker.id);
        EXPECT_TRUE(f.session.selectedClipIDs().isEmpty());
        EXPECT_TRUE(f.session.selectedZoomIDs().isEmpty());
        EXPECT_EQ(f.session.selectedKeyEventIDs(), QSet<QUuid> { test::clipId(70) });
        EXPECT_TRUE(f.session.keyDisplaySelected());
        EXPECT_DOUBLE_EQ(f.session.playhead().seconds, c.playhead) << c.markerTime;
        EXPECT_TRUE(f.playheadClock.isPlaying()) << "playback goes on";
        EXPECT_NEAR(f.playheadClock.mediaAtAnchor(), c.playhead, 1e-9) << "from the bookmark";
    }
}

TEST(TimelineMarkerOverlay, glyphsAreTrianglesInTheirColourFannedOutWithBandsUnderRanges)
{
    MarkerFixture f;
    TimelineMarker unreadable = bookmark(1, 2.0, 6.0);
    unreadable.colorHex = QStringLiteral("not a colour");
    TimelineMarker clear = bookmark(2, 10.0);
    clear.colorHex = QStringLiteral("clear");
    TimelineMarker red = bookmark(3, 14.0);
    red.colorHex = QStringLiteral("#FF0000");
    TimelineMarker twin = bookmark(4, 14.0);
    twin.colorHex = QStringLiteral("#00FF00");
    f.withMarkers({ unreadable, clear, red, twin });
    f.area->show();
    f.session.setSelectedMarkerIDs({ red.id });
    const QImage frame = f.render();
    const TimelinePaintContext context = f.area->paintContext(QRectF(f.viewport()->rect()));
    const QColor accent = VelotrineChromeContext::palette().brandAccent;
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
            && std::abs(a.blue() - b.blue()) < 40;
    };
    auto at = [&](double seconds, double dx, double y) {
        return frame.pixelColor(QPoint(int(context.paneXForTime(seconds) + dx), int(y)));
    };
    EXPECT_TRUE(near(at(2.0, 0, 8), accent)) << "an unreadable colour draws in the accent";
    EXPECT_TRUE(near(at(14.0, 0, 8), QColor(255, 0, 0)));
    EXPECT_TRUE(near(at(14.0, 8, 8), QColor(0, 255, 0))) << "the twin is shifted 8 pt right";
    // The range band under the first, between its glyph and its end.
    const QImage bare = [&] {
        MarkerFixture g;
        g.withMarkers({});
        g.area->show();
        return g.render();
    }();
    const QPoint band(int(context.paneXForTime(4.0)), 18);
    EXPECT_NE(frame.pixelColor(band), bare.pixelColor(band)) << "the range band";
    const QPoint transparent(int(context.paneXForTime(10.0)), 8);
    EXPECT_EQ(frame.pixelColor(transparent), bare.pixelColor(transparent)) << "clear draws nothing";
    // Hits: the tooltip is the label as it is; the twin on top.
    const TimelinePointer pointer { QPointF(context.paneXForTime(14.0) + 8, 6), {}, 1, {}, {} };
    const TimelineHitList hits = f.area->router().hitTest(pointer, context);
    ASSERT_FALSE(hits.isEmpty());
    EXPECT_EQ(hits.front().toolTip, twin.label);
}

QAction* markerMenuItem(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

TEST(TimelineMarkerMenu, itemsFollowTheBookmarkAndThePlayAreaOfTheMoment)
{
    const struct {
        TimelineMarker marker;
        std::optional<double> playStart;
        std::optional<double> playEnd;
        bool convert;
        bool apply;
    } kCases[] = {
        { bookmark(1, 3, 8), 10.0, 20.0, true, false },
        { bookmark(1, 3), 10.0, 20.0, false, true },
        { bookmark(1, 3, 3.05), 10.0, 20.0, false, true },
        { bookmark(1, 3), 10.0, 10.05, false, false },
        { bookmark(1, 3), std::nullopt, 20.0, false, false },
    };
    for (const auto& c : kCases) {
        MarkerFixture f;
        f.withMarkers({ c.marker });
        f.session.setPlayRangeStart(c.playStart);
        f.session.setPlayRangeEnd(c.playEnd);
        const std::unique_ptr<QMenu> menu = TimelineMarkerMenu::build(f.model, c.marker);
        EXPECT_EQ(markerMenuItem(*menu, QStringLiteral("Convert to Point")) != nullptr, c.convert);
        QAction* apply = markerMenuItem(*menu, QStringLiteral("Apply Play Area as Range"));
        EXPECT_EQ(apply != nullptr, c.apply);
        ASSERT_EQ(menu->actions().last()->text(), QStringLiteral("Delete"));
        EXPECT_TRUE(menu->actions()[menu->actions().size() - 2]->isSeparator());
        if (apply) {
            f.session.setPlayRangeStart(1.0);
            apply->trigger();
            ASSERT_EQ(f.modified.size(), 1);
            EXPECT_DOUBLE_EQ(f.modified[0].time.seconds, *c.playStart) << "the play area the menu was built with";
            EXPECT_DOUBLE_EQ(f.modified[0].endTime->seconds, *c.playEnd);
        }
    }
    MarkerFixture f;
    TimelineMarker marker = bookmark(1, 3, 8, TimelineMarker::Kind::note);
    marker.notes = QStringLiteral("keep");
    f.withMarkers({ marker });
    const std::unique_ptr<QMenu> menu = TimelineMarkerMenu::build(f.model, marker);
    QMenu* kinds = markerMenuItem(*menu, QStringLiteral("Kind"))->menu();
    QMenu* colors = markerMenuItem(*menu, QStringLiteral("Color"))->menu();
    QStringList kindTitles, colorTitles;
    for (QAction* a : kinds->actions())
        kindTitles << a->text();
    for (QAction* a : colors->actions())
        colorTitles << a->text();
    EXPECT_EQ(kindTitles, (QStringList { "Chapter", "Note", "To-do" }));
    EXPECT_EQ(colorTitles, TimelineMarker::colorPalette());
    EXPECT_EQ(TimelineMarker::colorPalette(),
        (QStringList { "#3B82F6", "#EF4444", "#F59E0B", "#22C55E", "#8B5CF6", "#EC4899", "#06B6D4", "#64748B" }));
    kinds->actions()[2]->trigger();
    colors->actions()[1]->trigger();
    markerMenuItem(*menu, QStringLiteral("Convert to Point"))->trigger();
    markerMenuItem(*menu, QStringLiteral("Delete"))->trigger();
    markerMenuItem(*menu, QStringLiteral("Jump to Bookmark"))->trigger();
    markerMenuItem(*menu, QStringLiteral("Rename…"))->trigger();
    ASSERT_EQ(f.modified.size(), 3);
    TimelineMarker todo = marker, red = marker, point = marker;
    todo.kind = TimelineMarker::Kind::todo;
    red.colorHex = QStringLiteral("#EF4444");
    point.endTime.reset();
    EXPECT_EQ(f.modified[0], todo) << "whole copies, one field changed";
    EXPECT_EQ(f.modified[1], red);
    EXPECT_EQ(f.modified[2], point);
    EXPECT_EQ(f.deleted, (QList<QSet<QUuid>> { { marker.id } }));
    EXPECT_EQ(f.jumped, QList<QUuid> { marker.id });
    EXPECT_EQ(f.renamed, QList<QUuid> { marker.id });
}

TEST(TimelineMarkerNavigation, jumpsSkipTheBookmarkUnderThePlayheadAndWrapRound)
{
    const struct {
        double playhead;
        int direction;
        int target;
    } kCases[] = {
        { 10, 1, 3 },
        { 10, -1, 1 },
        { 10, 0, 3 },
        { 16, 1, 1 },
        { 4, -1, 3 },
        { 5.01, 1, 2 },
    };
    const QList<TimelineMarker> markers = { bookmark(3, 15), bookmark(1, 5), bookmark(2, 10.01) };
    for (const auto& c : kCases) {
        MarkerFixture f;
        f.withMarkers(markers);
        f.session.setPlayhead(MediaTime(c.playhead));
        TimelineMarkerNavigation::jumpToolbarMarker(f.model, c.direction);
        EXPECT_EQ(f.jumped, QList<QUuid> { test::clipId(500 + c.target) }) << c.playhead << " " << c.direction;
        EXPECT_DOUBLE_EQ(f.session.playhead().seconds, c.playhead) << "the editor moves the playhead";
    }
    MarkerFixture f;
    f.withMarkers({});
    TimelineMarkerNavigation::jumpToolbarMarker(f.model, 1);
    TimelineMarkerNavigation::jumpToolbarMarker(f.model, -1);
    EXPECT_TRUE(f.jumped.isEmpty());
}

TEST(BookmarkBrowser, theSearchFiltersByLabelNotesAndKindAndRowsJumpAndClose)
{
    MarkerFixture f;
    TimelineMarker chapter = bookmark(1, 12.4, 20.6, TimelineMarker::Kind::chapter, QStringLiteral("Intro"));
    TimelineMarker note = bookmark(2, 75.2, std::nullopt, TimelineMarker::Kind::note, QStringLiteral("<b>x</b>"));
    TimelineMarker todo = bookmark(3, 30, std::nullopt, TimelineMarker::Kind::todo, QStringLiteral("Fix audio"));
    todo.notes = QStringLiteral("louder");
    f.withMarkers({ note, chapter, todo }, 100);
    EXPECT_EQ(TimelineMarkerNavigation::subtitle(chapter), QStringLiteral("12s – 21s · Chapter"));
    EXPECT_EQ(TimelineMarkerNavigation::subtitle(note), QStringLiteral("75s · Note"));
    BookmarkBrowser browser(f.model);
    browser.show();
    // VELOTRINE_SHOT_DIR keeps a picture of the browser to look at.
    if (const QString dir = qEnvironmentVariable("VELOTRINE_SHOT_DIR"); !dir.isEmpty())
        browser.grab().save(dir + QStringLiteral("/bookmark-browser.png"));
    const struct {
        const char* query;
        QStringList rows;
        const char* empty;
    } kCases[] = {
        { "", { "Intro", "Fix audio", "<b>x</b>" }, "" },
        { "   ", { "Intro", "Fix audio", "<b>x</b>" }, "" },
        { "chap", { "Intro" }, "" },
        { "TO-DO", { "Fix audio" }, "" },
        { "LOUD", { "Fix audio" }, "" },
        { " Intro", {}, "No matches" },
        { "zzz", {}, "No matches" },
    };
    for (const auto& c : kCases) {
        browser.searchField()->setText(QString::fromUtf8(c.query));
        EXPECT_EQ(browser.rowLabels(), c.rows) << c.query;
        EXPECT_EQ(browser.emptyText(), QString::fromUtf8(c.empty)) << c.query;
        EXPECT_EQ(f.model.state().markerListQuery, QString::fromUtf8(c.query));
    }
    browser.searchField()->setText(QStringLiteral("fix"));
    QWidget* row = browser.row(todo.id);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(f.jumped, QList<QUuid> { todo.id });
    EXPECT_FALSE(browser.isVisible());
    EXPECT_FALSE(f.model.state().showMarkerList);
    BookmarkBrowser again(f.model);
    again.show();
    EXPECT_EQ(again.searchField()->text(), QStringLiteral("fix")) << "the query survives closing";
    EXPECT_EQ(again.rowLabels(), QStringList { "Fix audio" });

    // Outside text stays text.
    again.searchField()->setText(QString());
    for (QLabel* label : again.findChildren<QLabel*>()) {
        if (label->text() == note.label) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    // "Add at playhead" asks for a bookmark and leaves the browser open.
    for (QPushButton* button : again.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Add at playhead"))
            button->click();
    }
    EXPECT_EQ(f.added, 1);
    EXPECT_TRUE(again.isVisible());
}

TEST(BookmarkBrowser, withoutBookmarksItAsksForOneWhateverTheQuery)
{
    MarkerFixture f;
    f.withMarkers({});
    for (const char* query : { "", "chap" }) {
        f.model.state().markerListQuery = QString::fromLatin1(query);
        BookmarkBrowser browser(f.model);
        browser.show();
        EXPECT_TRUE(browser.rowLabels().isEmpty());
        EXPECT_EQ(browser.emptyText(), QStringLiteral("No bookmarks yet — press M")) << query;
    }
}

} // namespace
} // namespace velotrine
