// The zoom placement preview on a generated package: the still it shows, placing a target,
// what a following zoom refuses, and the bounded reloads while it follows.

#include "Features/Editor/Framing/ZoomPlacementPreview.h"

#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Media/PreviewFrameGrabber.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/PlaybackFixturePackage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class ZoomPlacementPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = test::writePlaybackFixturePackage(package());
        preview.resize(340, 260);
    }
    QString package() const { return m_folder.filePath(QStringLiteral("Take.zephyrcut")); }

    ZoomPlacementPreview::Inputs inputs(double time) const
    {
        ZoomPlacementPreview::Inputs in;
        in.packageURL = package();
        in.project = project;
        in.time = time;
        in.strength = 0.7407407;
        in.useOriginalPreview = true;
        return in;
    }

    QTemporaryDir m_folder;
    VelotrineProject project;
    ZoomPlacementPreview preview;
};

TEST_F(ZoomPlacementPreviewTest, showsTheFrameAtThePreviewTimeAndKeepsItWhenNothingNewIsAsked)
{
    preview.setInputs(inputs(1.06));
    preview.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.still().isNull(); }, 30000));
    EXPECT_EQ(testPatternFrameIndex(preview.still()), 30) << "1.06 s is taken at 1 s";
    const int asked = preview.stillRequests();
    ZoomPlacementPreview::Inputs moved = inputs(1.06);
    moved.targetX = 0.2;
    moved.strength = 2;
    preview.setInputs(moved);
    EXPECT_EQ(preview.stillRequests(), asked) << "target and strength only redraw";

    ZoomPlacementPreview::Inputs outside = inputs(1.06);
    outside.project->media.first().relativePath = QStringLiteral("../outside.mov");
    preview.setInputs(outside);
    EXPECT_TRUE(preview.still().isNull()) << "a refused path clears the still";
}

// The empty plate turns its progress indicator while the still is loading or missing, and
// only while shown.
TEST_F(ZoomPlacementPreviewTest, theEmptyPlateShowsProgressUntilAStillComes)
{
    ZoomPlacementPreview::Inputs missing = inputs(1.06);
    missing.project->media.first().relativePath = QStringLiteral("Media/gone.mov");
    preview.setInputs(missing);
    EXPECT_FALSE(preview.isShowingProgress()) << "not while hidden";
    preview.show();
    EXPECT_TRUE(preview.isShowingProgress());
    preview.hide();
    EXPECT_FALSE(preview.isShowingProgress());
    preview.show();
    preview.setInputs(inputs(1.06));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.still().isNull(); }, 30000));
    EXPECT_FALSE(preview.isShowingProgress());
}

TEST_F(ZoomPlacementPreviewTest, aClickOrDragPlacesOnceAtTheReleaseAndAFollowingZoomTakesNone)
{
    QList<QPointF> placed;
    preview.setOnPlace([&](double x, double y) { placed.append(QPointF(x, y)); });
    ZoomPlacementPreview::Inputs in = inputs(0.5);
    in.showsChrome = true;
    preview.setInputs(in);
    preview.show();
    QWidget* box = preview.findChildren<QWidget*>().value(0);
    for (QWidget* child : preview.findChildren<QWidget*>()) {
        if (child->inherits("QLabel"))
            continue;
        box = child;
    }
    ASSERT_TRUE(box);
    const QPoint centre = box->rect().center();
    QTest::mousePress(box, Qt::LeftButton, {}, centre);
    QTest::mouseMove(box, centre + QPoint(20, 0));
    EXPECT_TRUE(preview.liveTarget()) << "the pointer's point shows while dragging";
    EXPECT_TRUE(placed.isEmpty()) << "never while moving";
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-500, centre.y()));
    ASSERT_EQ(placed.size(), 1);
    EXPECT_NEAR(placed.first().x(), 0, 1e-9) << "off the plate: its nearest edge";
    EXPECT_FALSE(preview.liveTarget());
    EXPECT_EQ(preview.focusLabel().endsWith(QStringLiteral("\u00B7 2\u00D7")), true)
        << preview.focusLabel().toStdString();

    QTest::mousePress(box, Qt::LeftButton, {}, centre);
    preview.hide();
    QTest::mouseRelease(box, Qt::LeftButton, {}, centre);
    EXPECT_EQ(placed.size(), 1) << "hidden mid-drag: nothing";
    preview.show();

    ZoomBlock following;
    following.range = MediaRange { MediaTime(0), MediaTime(2) };
    following.followCursor = true;
    in.zoom = following;
    preview.setInputs(in);
    QTest::mouseClick(box, Qt::LeftButton, {}, centre);
    EXPECT_EQ(placed.size(), 1) << "a following zoom is not placed";
    EXPECT_TRUE(preview.focusLabel().startsWith(QStringLiteral("Following \u00B7 ")));
    EXPECT_EQ(preview.caption(),
        QStringLiteral("Cropped layer with viewfinder \u2014 tracks cursor; box matches frame size"));
}

TEST_F(ZoomPlacementPreviewTest, followingPlaybackAsksForAStillOnlyEveryEighthOfASecond)
{
    ZoomPlacementPreview::Inputs in = inputs(0);
    ZoomBlock following;
    following.range = MediaRange { MediaTime(0), MediaTime(3) };
    following.followCursor = true;
    in.zoom = following;
    PlayheadClock clock;
    in.clock = &clock;
    preview.setInputs(in);
    preview.show();
    const int before = preview.stillRequests();
    // Ten seconds at 120 ticks a second, scrubbing across 2.5 s of the take.
    clock.setScrubbing(true);
    for (int tick = 0; tick < 1200; ++tick) {
        clock.park(2.5 * tick / 1200.0);
        preview.followTick();
    }
    clock.setScrubbing(false);
    const int asked = preview.stillRequests() - before;
    EXPECT_LE(asked, 21) << "2.5 s of playhead: one still per eighth";
    EXPECT_GE(asked, 15);
}

// Ten seconds of follow playback on a fake clock, 120 ticks a second: one still per eighth
// of a second at most, however many ticks, and no more decodes than stills asked.
TEST(ZoomPlacementPreviewFollow, tenSecondsOfFollowPlaybackDecodeAtMostEightyOneStills)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Long.zephyrcut"));
    VelotrineProject project = test::writePlaybackFixturePackage(package);
    TestPatternOptions movie;
    movie.durationSeconds = 11;
    movie.size = QSize(320, 180);
    const QString longMovie = QDir(package).filePath(QStringLiteral("Media/long.mov"));
    writeTestPattern(longMovie, movie);
    project.media.first().relativePath = QStringLiteral("Media/long.mov");
    for (TimelineClip& clip : project.timeline.clips)
        clip.duration = MediaTime(11);

    ZoomPlacementPreview preview;
    preview.resize(340, 260);
    ZoomPlacementPreview::Inputs in;
    in.packageURL = package;
    in.project = project;
    in.useOriginalPreview = true;
    ZoomBlock following;
    following.range = MediaRange { MediaTime(0), MediaTime(10.5) };
    following.followCursor = true;
    in.zoom = following;
    PlayheadClock clock;
    in.clock = &clock;
    preview.setInputs(in);
    preview.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.still().isNull(); }, 30000));

    PreviewFrameGrabber& grabber = PreviewFrameGrabber::shared();
    const std::uint64_t decodedBefore = grabber.decodedCount();
    const std::uint64_t skippedBefore = grabber.skippedCount();
    const int askedBefore = preview.stillRequests();
    clock.setScrubbing(true);
    for (int tick = 0; tick < 1200; ++tick) {
        clock.park(tick / 120.0);
        preview.followTick();
        QCoreApplication::processEvents();
    }
    clock.setScrubbing(false);
    const int asked = preview.stillRequests() - askedBefore;
    // The worker takes requests in order: once a frame asked after them is back, every
    // request of the playback has been decoded or skipped.
    EXPECT_FALSE(grabber.grab(longMovie, 10.9, 320).isNull());
    const std::uint64_t decoded = grabber.decodedCount() - decodedBefore - 1;
    EXPECT_LE(asked, 81);
    EXPECT_GE(asked, 70) << "the still follows the playhead every eighth of a second";
    EXPECT_LE(decoded, 81u);
    EXPECT_LE(decoded + (grabber.skippedCount() - skippedBefore), std::uint64_t(asked));
}

TEST(ZoomPlacementPreviewBox, growsWithTheContentsTallness)
{
    EXPECT_EQ(ZoomPlacementPreview::boxHeight(QSizeF(16, 9)), 200);
    EXPECT_EQ(ZoomPlacementPreview::boxHeight(QSizeF(4, 5)), 260);
    EXPECT_EQ(ZoomPlacementPreview::boxHeight(QSizeF(9, 16)), 320);
}

} // namespace
} // namespace velotrine
