#include "Features/Timeline/Panel/TimelineGestureRouter.h"
#include "Features/Timeline/Panel/TimelineHeaderReorderGesture.h"
#include "Features/Timeline/Panel/TimelineLaneSelection.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelineTrackHeaderLayer.h"
#include "Features/Timeline/Panel/TimelineTrackHeaderLook.h"
#include "Features/Timeline/Panel/TimelineTrackHeaderMenu.h"

#include "../../../Support/EventLoopWait.h"

#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

using test::timelineClip;
namespace Look = TimelineTrackHeaderLook;

TimelineLane laneOf(TrackKind track, std::int64_t layer = 0) { return TimelineLane { track, layer }; }

TimelineClip audioClip(int n, TrackKind track, std::int64_t layer, double volume, bool muted = false)
{
    TimelineClip clip = timelineClip(n, track, n, 1, layer, ClipKind::music);
    clip.volume = volume;
    clip.isMuted = muted;
    return clip;
}

// Records the header callbacks as text.
struct HeaderFixture : test::LaneAreaFixture {
    QStringList sent;

    HeaderFixture()
        : test::LaneAreaFixture(QSize(1000, 700))
    {
        QObject::connect(&model.events(), &TimelinePanelEvents::laneLocked,
            [this](const TimelineLane& l, bool on) { sent << QStringLiteral("lock(%1,%2)").arg(l.id()).arg(on); });
        QObject::connect(&model.events(), &TimelinePanelEvents::laneHidden,
            [this](const TimelineLane& l, bool on) { sent << QStringLiteral("hide(%1,%2)").arg(l.id()).arg(on); });
        QObject::connect(&model.events(), &TimelinePanelEvents::laneMuted,
            [this](const TimelineLane& l, bool on) { sent << QStringLiteral("mute(%1,%2)").arg(l.id()).arg(on); });
        QObject::connect(&model.events(), &TimelinePanelEvents::laneDeleteRequested,
            [this](const TimelineLane& l) { sent << QStringLiteral("delete(%1)").arg(l.id()); });
        QObject::connect(&model.events(), &TimelinePanelEvents::stackedLayerReordered,
            [this](TrackKind t, std::int64_t from, qsizetype to) {
                sent << QStringLiteral("stacked(%1,%2,%3)").arg(enumName(t)).arg(from).arg(to);
            });
        QObject::connect(&model.events(), &TimelinePanelEvents::visualTrackReordered,
            [this](TrackKind t, qsizetype to) { sent << QStringLiteral("track(%1,%2)").arg(enumName(t)).arg(to); });
    }
    const TimelineLaneLayout::Row& row(const TimelineLane& lane) const
    {
        for (const TimelineLaneLayout::Row& row : area->layout().rows) {
            if (row.lane == lane)
                return row;
        }
        ADD_FAILURE() << "no row for " << lane.id().toStdString();
        return area->layout().rows.front();
    }
    // The header's rectangle in viewport coordinates (nothing is scrolled).
    QRectF header(const TimelineLane& lane) const
    {
        const TimelineLaneLayout::Row& r = row(lane);
        return QRectF(0, r.top + TimelineTrackHeaderLayer::kHeaderOffset, TimelinePanelMetrics::kLabelWidth, r.height);
    }
    Look::Geometry geometry(const TimelineLane& lane)
    {
        const Look::Look look
            = Look::look(lane, model.project(), model.timelineClipIndex(), model.reorderableLanes(), row(lane).height);
        return Look::geometry(look, header(lane));
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, viewport()->mapToGlobal(at),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        QApplication::sendEvent(viewport(), &event);
    }
    void click(QPointF at)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void drag(QPointF from, double dy)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            mouse(QEvent::MouseMove, from + QPointF(0, dy * i / 4), Qt::LeftButton);
    }
};

TEST(TimelineTrackHeaderLook, lanesAreLabelledByTrackWithNumbersOnlyForTracksOnSeveralLayers)
{
    const auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 0, 5),
        timelineClip(2, TrackKind::music, 0, 5, 0, ClipKind::music),
        timelineClip(3, TrackKind::music, 0, 5, 1, ClipKind::music),
        timelineClip(4, TrackKind::microphone, 0, 5, 0, ClipKind::microphoneAudio),
        timelineClip(5, TrackKind::microphone, 9, 5, 0, ClipKind::microphoneAudio),
    });
    const TimelineClipIndex index(project->timeline.clips);
    const struct {
        TimelineLane lane;
        const VelotrineProject* project;
        const char* label;
    } kCases[] = {
        { laneOf(TrackKind::screen, 0), project.get(), "Main" },
        { laneOf(TrackKind::screen, 1), project.get(), "Overlay 1" },
        { laneOf(TrackKind::screen, 2), project.get(), "Overlay 2" },
        { laneOf(TrackKind::music, 0), project.get(), "Music 1" },
        { laneOf(TrackKind::music, 1), project.get(), "Music 2" },
        // Two clips on one layer are still one layer.
        { laneOf(TrackKind::microphone, 0), project.get(), "Mic" },
        { laneOf(TrackKind::overlays, 0), project.get(), "Overlay" },
        { laneOf(TrackKind::camera, 0), project.get(), "Camera" },
        { laneOf(TrackKind::keyDisplay, 0), project.get(), "Keys" },
        { laneOf(TrackKind::zoomPan, 0), project.get(), "Zoom" },
        { laneOf(TrackKind::cameraLayout, 0), project.get(), "Cam Layout" },
        { laneOf(TrackKind::broll, 0), project.get(), "B-roll" },
        { laneOf(TrackKind::soundEffects, 0), project.get(), "SFX" },
        { laneOf(TrackKind::interactionSounds, 0), project.get(), "Clicks" },
        { laneOf(TrackKind::music, 1), nullptr, "Music" },
    };
    for (const auto& c : kCases) {
        const TimelineClipIndex& used = c.project ? index : TimelineClipIndex::empty();
        EXPECT_EQ(Look::laneLabel(c.lane, c.project, used), QString::fromUtf8(c.label)) << c.lane.id().toStdString();
    }
}

// A movie on the screen's first upper layer is "Overlay 1"; two overlay lanes of pictures and
// titles count on after it instead of taking "Overlay 1" again.
TEST(TimelineTrackHeaderLook, overlayLanesCountOnAfterTheScreensOverlays)
{
    const auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 0, 5),
        timelineClip(2, TrackKind::screen, 0, 5, 1),
        timelineClip(3, TrackKind::overlays, 0, 5, 0, ClipKind::image),
        timelineClip(4, TrackKind::overlays, 0, 5, 1, ClipKind::title),
    });
    const TimelineClipIndex index(project->timeline.clips);
    QStringList labels;
    for (const TimelineLane& lane : { laneOf(TrackKind::screen, 0), laneOf(TrackKind::screen, 1),
             laneOf(TrackKind::overlays, 0), laneOf(TrackKind::overlays, 1) })
        labels.append(Look::laneLabel(lane, project.get(), index));
    EXPECT_EQ(labels,
        QStringList({ QStringLiteral("Main"), QStringLiteral("Overlay 1"), QStringLiteral("Overlay 2"),
            QStringLiteral("Overlay 3") }));

    // One overlay lane keeps its bare name, which no screen lane has.
    const auto single = test::panelProject({ timelineClip(1, TrackKind::screen, 0, 5, 1),
        timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::image) });
    EXPECT_EQ(Look::laneLabel(laneOf(TrackKind::overlays, 0), single.get(), TimelineClipIndex(single->timeline.clips)),
        QStringLiteral("Overlay"));
}

TEST(TimelineTrackHeaderLook, aLaneIsMutedOnlyWhenEveryOneOfItsOwnClipsIsSilent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        QList<TimelineClip> clips;
        bool muted;
        const char* why;
    } kCases[] = {
        { { audioClip(1, TrackKind::music, 0, 1, true), audioClip(2, TrackKind::music, 0, 0.0001) }, true,
            "muted and at 0.0001" },
        { { audioClip(1, TrackKind::music, 0, 0.0001), audioClip(2, TrackKind::music, 0, 0.00011) }, false,
            "one clip just above the floor" },
        { { audioClip(1, TrackKind::music, 0, nan) }, false, "a volume that is not a number" },
        { { audioClip(1, TrackKind::music, 0, nan, true) }, true, "NaN but muted" },
        { {}, false, "an empty lane" },
        { { audioClip(1, TrackKind::music, 1, 0) }, false, "a silent clip on another layer" },
    };
    const TimelineLane lane = laneOf(TrackKind::music, 0);
    for (const auto& c : kCases) {
        const auto project = test::panelProject(c.clips);
        const TimelineClipIndex index(project->timeline.clips);
        EXPECT_EQ(Look::isLaneMuted(lane, project.get(), index), c.muted) << c.why;
        const Look::Look look = Look::look(lane, project.get(), index, {}, 44);
        ASSERT_NE(look.buttonFor(Look::Button::speaker), nullptr);
        EXPECT_EQ(look.buttonFor(Look::Button::speaker)->icon, c.muted ? Lucide::Icon::volumeX : Lucide::Icon::volume2)
            << c.why;
        EXPECT_EQ(look.buttonFor(Look::Button::speaker)->tint, c.muted ? Look::Tint::danger : Look::Tint::secondary);
    }
}

TEST(TimelineTrackHeaderLook, silentTracksKeepAnEmptySquareWhereTheSpeakerWouldBe)
{
    const QRectF header(0, 26, TimelinePanelMetrics::kLabelWidth, 44);
    const Look::Look music = Look::look(laneOf(TrackKind::music), nullptr, TimelineClipIndex::empty(), {}, 44);
    const Look::Geometry musicGeometry = Look::geometry(music, header);
    ASSERT_EQ(music.buttons.size(), 3);
    for (TrackKind track : { TrackKind::images, TrackKind::overlays, TrackKind::captions, TrackKind::keyDisplay,
             TrackKind::zoomPan, TrackKind::effects, TrackKind::cameraLayout }) {
        const Look::Look look = Look::look(laneOf(track), nullptr, TimelineClipIndex::empty(), {}, 44);
        EXPECT_EQ(look.buttons.size(), 2) << enumName(track).toStdString();
        EXPECT_EQ(look.buttonFor(Look::Button::speaker), nullptr);
        // The label and the lock and eye squares line up with a lane that has a speaker.
        EXPECT_EQ(Look::geometry(look, header).label, musicGeometry.label);
        EXPECT_EQ(Look::geometry(look, header).buttons[0], musicGeometry.buttons[0]);
    }
    for (TrackKind track : { TrackKind::screen, TrackKind::camera, TrackKind::broll, TrackKind::microphone,
             TrackKind::systemAudio, TrackKind::interactionSounds, TrackKind::soundEffects })
        EXPECT_NE(
            Look::look(laneOf(track), nullptr, TimelineClipIndex::empty(), {}, 44).buttonFor(Look::Button::speaker),
            nullptr)
            << enumName(track).toStdString();
}

TEST(TimelineTrackHeaderLook, withoutAProjectAHeaderShowsAnUnlockedShownUnmutedLane)
{
    const Look::Look look = Look::look(laneOf(TrackKind::music, 1), nullptr, TimelineClipIndex::empty(), {}, 44);
    EXPECT_EQ(look.label, QStringLiteral("Music"));
    EXPECT_FALSE(look.locked);
    EXPECT_FALSE(look.hidden);
    EXPECT_FALSE(look.muted);
    EXPECT_EQ(look.buttonFor(Look::Button::lock)->icon, Lucide::Icon::lockOpen);
    EXPECT_TRUE(look.buttonFor(Look::Button::lock)->sends);
    EXPECT_EQ(look.buttonFor(Look::Button::eye)->icon, Lucide::Icon::eye);
    EXPECT_EQ(look.buttonFor(Look::Button::speaker)->toolTip, QStringLiteral("Mute this lane only"));
}

TEST(TimelineTrackHeaderLook, aDragTargetsWholeRowsOfItsOwnPitchWithinTheList)
{
    const struct {
        int position;
        int count;
        double rows;
        int target;
    } kCases[] = {
        { 1, 6, 1.6, 3 },
        { 1, 6, 1.5, 3 },
        { 3, 6, -1.5, 1 },
        { 3, 6, -1.4, 2 },
        { 2, 6, 0.49, 2 },
        { 2, 6, 40, 5 },
        { 2, 6, -40, 0 },
        { 0, 0, 3, 0 },
    };
    const double pitch = 48;
    for (const auto& c : kCases)
        EXPECT_EQ(Look::reorderTarget(c.position, c.count, c.rows * pitch, pitch), c.target) << c.rows;
}

TEST(TimelineTrackHeader, theButtonsSendTheStateTheyAskForAndTheNameSelectsTheLane)
{
    HeaderFixture f;
    auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 0, 5),
        audioClip(2, TrackKind::music, 0, 0, true),
        timelineClip(3, TrackKind::music, 2, 1, 1, ClipKind::music),
    });
    project->timeline.lockedLanes << QStringLiteral("screen#0");
    project->timeline.hiddenLanes << QStringLiteral("music#1");
    f.setProject(project);
    f.area->show();
    const TimelineLane main = laneOf(TrackKind::screen), music0 = laneOf(TrackKind::music, 0),
                       music1 = laneOf(TrackKind::music, 1);
    const struct {
        TimelineLane lane;
        int button;
        const char* sent;
    } kCases[] = {
        { main, 0, "lock(screen#0,0)" },
        { main, 1, "hide(screen#0,1)" },
        { main, 2, "mute(screen#0,1)" },
        { music0, 2, "mute(music#0,0)" },
        { music1, 1, "hide(music#1,0)" },
        { music1, 0, "lock(music#1,1)" },
    };
    for (const auto& c : kCases) {
        f.sent.clear();
        f.click(f.geometry(c.lane).buttons[c.button].center());
        EXPECT_EQ(f.sent, QStringList { QString::fromLatin1(c.sent) });
    }
    f.calls.calls.clear();
    f.click(f.geometry(music1).label.center());
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { test::clipId(3) });
    EXPECT_EQ(f.session.focusedClipID(), test::clipId(3));
    EXPECT_EQ(f.calls.calls, QStringList { QStringLiteral("focus") });
}

TEST(TimelineTrackHeader, anEmptyLanesSpeakerMutesIt)
{
    HeaderFixture f;
    f.setProject(test::panelProject({ timelineClip(1, TrackKind::screen, 0, 5) }));
    // A take being recorded shows its microphone lane before it holds a clip.
    TimelinePanelInputs inputs = f.model.inputs();
    inputs.isRecordingVoiceover = true;
    f.model.setInputs(inputs);
    f.area->show();
    std::optional<TimelineLane> empty;
    for (const TimelineLane& lane : f.model.lanes()) {
        if (isTimedMediaTrack(lane.track) && f.model.timelineClipIndex().laneIsEmpty(lane.track, lane.layerIndex))
            empty = lane;
    }
    ASSERT_TRUE(empty) << "the fixture shows an empty lane with a speaker";
    EXPECT_FALSE(Look::isLaneMuted(*empty, f.model.project(), f.model.timelineClipIndex()));
    f.click(f.geometry(*empty).buttons[2].center());
    EXPECT_EQ(f.sent, QStringList { QStringLiteral("mute(%1,1)").arg(empty->id()) });
}

TEST(TimelineTrackHeader, aHeaderDragTintsItsLaneOutlinesTheDropAndCommitsOneReorder)
{
    HeaderFixture f;
    f.setProject(test::panelProject({
        timelineClip(1, TrackKind::screen, 0, 5),
        timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
        timelineClip(3, TrackKind::overlays, 0, 5, 1, ClipKind::overlay),
        timelineClip(4, TrackKind::overlays, 0, 5, 2, ClipKind::overlay),
        timelineClip(5, TrackKind::camera, 0, 5, 0, ClipKind::cameraVideo),
    }));
    f.area->show();
    const QList<TimelineLane> lanes = f.model.reorderableLanes();
    const TimelineLane top = lanes.front();
    const qsizetype from = 0;
    ASSERT_GE(lanes.size(), 4);
    const double pitch = f.model.laneHeight(top) + TimelinePanelMetrics::kLaneRowGap;
    const QImage before = f.render();
    f.drag(f.geometry(top).label.center(), 1.6 * pitch);
    EXPECT_EQ(f.model.state().draggingVisualLane, top);
    EXPECT_EQ(f.model.state().visualDropLaneIndex, from + 2);
    EXPECT_TRUE(f.model.blocksTimelineScroll());
    const QImage during = f.render();
    // The tint fills the dragged header; the outline runs along the drop header's edge; the
    // header between them is untouched.
    auto changed = [&](const TimelineLane& lane, double dx) {
        const QPoint at(int(f.header(lane).left() + dx), int(f.header(lane).center().y()));
        return before.pixelColor(at) != during.pixelColor(at);
    };
    EXPECT_TRUE(changed(top, 3)) << "the dragged header is tinted";
    EXPECT_TRUE(changed(lanes[from + 2], 0.5)) << "the drop header is outlined";
    EXPECT_FALSE(changed(lanes[from + 2], 3)) << "and not filled";
    EXPECT_FALSE(changed(lanes[from + 1], 0.5));
    EXPECT_FALSE(changed(lanes[from + 1], 3));
    f.mouse(QEvent::MouseButtonRelease, f.geometry(top).label.center() + QPointF(0, 1.6 * pitch), Qt::NoButton);
    ASSERT_EQ(f.sent.size(), 1);
    EXPECT_FALSE(f.model.state().draggingVisualLane);
    EXPECT_FALSE(f.model.state().visualDropLaneIndex);
    EXPECT_FALSE(f.model.blocksTimelineScroll());

    // Ending where it began, or losing the drag, sends nothing.
    f.sent.clear();
    f.drag(f.geometry(top).label.center(), 10);
    f.mouse(QEvent::MouseMove, f.geometry(top).label.center(), Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.geometry(top).label.center(), Qt::NoButton);
    f.drag(f.geometry(top).label.center(), 3 * pitch);
    f.area->router().cancel();
    EXPECT_TRUE(f.sent.isEmpty()) << f.sent.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(f.model.state().draggingVisualLane);
}

TEST(TimelineTrackHeader, aReorderIsASlotWithinATrackOrAPlaceInThePresentStack)
{
    HeaderFixture f;
    f.setProject(test::panelProject({
        timelineClip(1, TrackKind::screen, 0, 5),
        timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
        timelineClip(3, TrackKind::overlays, 0, 5, 1, ClipKind::overlay),
        timelineClip(4, TrackKind::overlays, 0, 5, 2, ClipKind::overlay),
        timelineClip(5, TrackKind::camera, 0, 5, 0, ClipKind::cameraVideo),
    }));
    const QList<TimelineLane> lanes = f.model.reorderableLanes();
    const QList<TrackKind> stack = f.model.project()->timeline.presentVisualStackTracks();
    auto at = [&](const TimelineLane& lane) { return int(lanes.indexOf(lane)); };
    QList<TimelineLane> overlays;
    for (const TimelineLane& lane : lanes) {
        if (lane.track == TrackKind::overlays)
            overlays << lane;
    }
    ASSERT_EQ(overlays.size(), 3);
    const TimelineLane overlay2 = laneOf(TrackKind::overlays, 2);
    const TimelineLane other = overlays.front() == overlay2 ? overlays.back() : overlays.front();
    const struct {
        TimelineLane lane;
        int to;
        QString sent;
    } kCases[] = {
        { overlay2, at(other), QStringLiteral("stacked(overlays,2,%1)").arg(overlays.indexOf(other)) },
        { laneOf(TrackKind::camera), at(laneOf(TrackKind::screen)),
            QStringLiteral("track(camera,%1)").arg(stack.indexOf(TrackKind::screen)) },
        { laneOf(TrackKind::camera), at(laneOf(TrackKind::camera)), QString() },
        { laneOf(TrackKind::camera), int(lanes.size()), QString() },
        { laneOf(TrackKind::music), 0, QString() },
    };
    for (const auto& c : kCases) {
        f.sent.clear();
        TimelineLaneSelection::commitVisualLaneReorder(f.model, c.lane, c.to);
        EXPECT_EQ(f.sent, c.sent.isEmpty() ? QStringList {} : QStringList { c.sent }) << c.lane.id().toStdString();
    }
}

QAction* headerMenuItem(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

TEST(TimelineTrackHeaderMenu, itemsShowAndEnableByLaneAndDeleteRunsAfterTheMenu)
{
    HeaderFixture f;
    auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 0, 5),
        timelineClip(2, TrackKind::screen, 0, 5, 1),
        timelineClip(3, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
        timelineClip(4, TrackKind::music, 0, 5, 0, ClipKind::music),
    });
    project->timeline.lockedLanes << QStringLiteral("overlays#0");
    f.setProject(project);
    const struct {
        TimelineLane lane;
        bool hasDelete;
        bool deleteEnabled;
        bool moves;
        bool movesEnabled;
        const char* lock;
    } kCases[] = {
        { laneOf(TrackKind::screen, 0), false, false, true, true, "Lock Layer" },
        { laneOf(TrackKind::keyDisplay), false, false, true, true, "Lock Layer" },
        { laneOf(TrackKind::zoomPan), false, false, false, false, "Lock Layer" },
        { laneOf(TrackKind::screen, 1), true, true, true, true, "Lock Layer" },
        { laneOf(TrackKind::overlays, 0), true, false, true, false, "Unlock Layer" },
        { laneOf(TrackKind::camera), true, false, true, true, "Lock Layer" },
        { laneOf(TrackKind::music), true, true, false, false, "Lock Layer" },
    };
    for (const auto& c : kCases) {
        const std::unique_ptr<QMenu> menu = TimelineTrackHeaderMenu::build(f.model, c.lane);
        const std::string id = c.lane.id().toStdString();
        ASSERT_NE(headerMenuItem(*menu, QString::fromLatin1(c.lock)), nullptr) << id;
        EXPECT_NE(headerMenuItem(*menu, QStringLiteral("Select All on Layer")), nullptr) << id;
        QAction* remove = headerMenuItem(*menu, QStringLiteral("Delete Layer"));
        EXPECT_EQ(remove != nullptr, c.hasDelete) << id;
        if (remove) {
            EXPECT_EQ(remove->isEnabled(), c.deleteEnabled) << id;
        }
        for (const char* title : { "Bring Layer Forward", "Send Layer Backward", "Bring to Front", "Send to Back" }) {
            QAction* move = headerMenuItem(*menu, QString::fromLatin1(title));
            EXPECT_EQ(move != nullptr, c.moves) << id << " " << title;
            if (move) {
                EXPECT_EQ(move->isEnabled(), c.movesEnabled) << id << " " << title;
            }
        }
    }
    // A locked stacking lane has no drag either.
    const Look::Look locked = Look::look(
        laneOf(TrackKind::overlays, 0), f.model.project(), f.model.timelineClipIndex(), f.model.reorderableLanes(), 44);
    EXPECT_FALSE(locked.reorderable());
    EXPECT_EQ(locked.buttonFor(Look::Button::lock)->icon, Lucide::Icon::lock);

    const std::unique_ptr<QMenu> menu = TimelineTrackHeaderMenu::build(f.model, laneOf(TrackKind::screen, 1));
    headerMenuItem(*menu, QStringLiteral("Delete Layer"))->trigger();
    EXPECT_TRUE(f.sent.isEmpty()) << "deferred past the menu";
    EXPECT_TRUE(test::waitUntil([&] { return !f.sent.isEmpty(); }));
    EXPECT_EQ(f.sent, QStringList { QStringLiteral("delete(screen#1)") });

    f.sent.clear();
    const std::unique_ptr<QMenu> lockMenu = TimelineTrackHeaderMenu::build(f.model, laneOf(TrackKind::overlays, 0));
    headerMenuItem(*lockMenu, QStringLiteral("Unlock Layer"))->trigger();
    EXPECT_EQ(f.sent, QStringList { QStringLiteral("lock(overlays#0,0)") }) << "acts at once";
}

TEST(TimelineTrackHeaderMenu, theMovesClampIntoTheListAndGiveUpWhereTheLaneAlreadyIs)
{
    HeaderFixture f;
    f.setProject(test::panelProject({
        timelineClip(1, TrackKind::screen, 0, 5),
        timelineClip(2, TrackKind::camera, 0, 5, 0, ClipKind::cameraVideo),
        timelineClip(3, TrackKind::captions, 0, 5, 0, ClipKind::caption),
    }));
    const QList<TimelineLane> lanes = f.model.reorderableLanes();
    const TimelineLane first = lanes.front();
    const std::unique_ptr<QMenu> menu = TimelineTrackHeaderMenu::build(f.model, first);
    headerMenuItem(*menu, QStringLiteral("Bring Layer Forward"))->trigger();
    headerMenuItem(*menu, QStringLiteral("Bring to Front"))->trigger();
    EXPECT_TRUE(f.sent.isEmpty()) << f.sent.join(QLatin1Char(' ')).toStdString();
    headerMenuItem(*menu, QStringLiteral("Send to Back"))->trigger();
    EXPECT_EQ(f.sent.size(), 1);
}

TEST(TimelineLaneSelection, aLaneNameReplacesEverySelectionByWhatTheLaneHolds)
{
    HeaderFixture f;
    auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 3, 5),
        timelineClip(2, TrackKind::screen, 0, 2),
    });
    project->timeline.zooms = { test::zoomBlock(1, 6, 8), test::zoomBlock(2, 1, 2) };
    f.setProject(project);
    auto dirty = [&f] {
        f.session.setSelectedClipIDs({ test::clipId(1) });
        f.session.setSelectedZoomIDs({ test::clipId(1001) });
        f.session.setSelectedMarkerIDs({ test::clipId(77) });
        f.session.setSelectedKeyEventIDs({ test::clipId(78) });
        f.session.setFocusedClipID(test::clipId(1));
        f.session.setFocusedMarkerID(test::clipId(77));
        f.session.setFocusedKeyEventID(test::clipId(78));
        f.session.setKeyDisplaySelected(true);
    };
    const struct {
        TimelineLane lane;
        QSet<QUuid> clips;
        QSet<QUuid> zooms;
        std::optional<QUuid> focusedClip;
        std::optional<QUuid> focusedZoom;
    } kCases[] = {
        { laneOf(TrackKind::screen), { test::clipId(1), test::clipId(2) }, {}, test::clipId(2), std::nullopt },
        { laneOf(TrackKind::zoomPan), {}, { test::clipId(1001), test::clipId(1002) }, std::nullopt,
            test::clipId(1002) },
        { laneOf(TrackKind::music), {}, {}, std::nullopt, std::nullopt },
        { laneOf(TrackKind::keyDisplay), {}, {}, std::nullopt, std::nullopt },
    };
    for (const auto& c : kCases) {
        dirty();
        TimelineLaneSelection::selectLane(f.model, c.lane);
        const std::string id = c.lane.id().toStdString();
        EXPECT_EQ(f.session.selectedClipIDs(), c.clips) << id;
        EXPECT_EQ(f.session.selectedZoomIDs(), c.zooms) << id;
        EXPECT_TRUE(f.session.selectedMarkerIDs().isEmpty()) << id;
        EXPECT_TRUE(f.session.selectedKeyEventIDs().isEmpty()) << id;
        EXPECT_EQ(f.session.focusedClipID(), c.focusedClip) << id;
        EXPECT_EQ(f.session.focusedZoomID(), c.focusedZoom) << id;
        EXPECT_FALSE(f.session.focusedMarkerID()) << id;
        EXPECT_FALSE(f.session.focusedKeyEventID()) << id;
        EXPECT_FALSE(f.session.keyDisplaySelected()) << id << ": no recorded presses";
    }
    f.setProject(nullptr);
    dirty();
    TimelineLaneSelection::selectLane(f.model, laneOf(TrackKind::screen));
    EXPECT_TRUE(f.session.selectedClipIDs().isEmpty());
    EXPECT_TRUE(f.session.selectedZoomIDs().isEmpty());
    EXPECT_FALSE(f.session.keyDisplaySelected());
}

TEST(TimelineTrackHeaderLook, onlyUnlockedVisualLanesReorderFromTheirHeaders)
{
    HeaderFixture f;
    auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 0, 5),
        timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
        timelineClip(3, TrackKind::overlays, 0, 5, 1, ClipKind::overlay),
        audioClip(4, TrackKind::music, 0, 1),
        timelineClip(5, TrackKind::microphone, 0, 5, 0, ClipKind::microphoneAudio),
    });
    project->timeline.lockedLanes = { laneOf(TrackKind::overlays, 1).id() };
    f.setProject(project);
    struct Case {
        TimelineLane lane;
        bool reorderable;
    };
    for (const Case& c : { Case { laneOf(TrackKind::overlays, 0), true },
             Case { laneOf(TrackKind::overlays, 1), false }, Case { laneOf(TrackKind::music), false },
             Case { laneOf(TrackKind::microphone), false }, Case { laneOf(TrackKind::zoomPan), false } }) {
        const Look::Look look
            = Look::look(c.lane, f.model.project(), f.model.timelineClipIndex(), f.model.reorderableLanes(), 44);
        EXPECT_EQ(look.reorderable(), c.reorderable) << c.lane.id().toStdString();
    }
}

} // namespace
} // namespace velotrine
