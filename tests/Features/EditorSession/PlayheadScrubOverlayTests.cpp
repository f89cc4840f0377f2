#include "Features/EditorSession/PlayheadScrubOverlay.h"

#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A timeline pane of 1000 x 200 with a 5000-point document, the line over it.
class PlayheadScrubOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pane.resize(1000, 200);
        scroll = new QScrollArea(&pane);
        scroll->setGeometry(0, 0, 1000, 200);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* document = new QWidget;
        document->resize(5000, 200);
        scroll->setWidget(document);
        overlay = new PlayheadScrubOverlay(clock, engine, &pane);
        overlay->setGeometry(0, 0, 1000, 200);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
        inputs.paneWidth = 1000;
        inputs.expectedDocumentWidth = 5000;
    }

    // The line's position in pane coordinates after a playing frame at `seconds` (at the
    // slowest rate, so the host clock barely moves it).
    void playAt(double seconds)
    {
        clock.startPlaying(seconds, PlayheadClock::kMinimumRate);
        overlay->renderFrame();
        overlay->renderFrame(); // the follow check runs on every second frame
    }
    double visible(double seconds) const { return 160 + 60 * seconds - scroll->horizontalScrollBar()->value(); }

    PlayheadClock clock;
    PlaybackEngine engine { clock };
    QWidget pane;
    QScrollArea* scroll;
    PlayheadScrubOverlay* overlay;
    PlayheadScrubInputs inputs;
};

TEST_F(PlayheadScrubOverlayTest, anIdleUpdateParksTheClockAndPlaysOnlyFromTheClock)
{
    inputs.playheadSeconds = 12.5;
    overlay->apply(inputs);
    EXPECT_DOUBLE_EQ(clock.mediaAtAnchor(), 12.5);
    EXPECT_FALSE(clock.isPlaying());
    EXPECT_DOUBLE_EQ(overlay->lineX(), 910);

    clock.startPlaying(3, PlayheadClock::kMinimumRate);
    inputs.playheadSeconds = 20;
    overlay->apply(inputs);
    EXPECT_NEAR(clock.mediaAtAnchor(), 3, 1e-9) << "while playing the clock is the truth";
    clock.stopPlaying(3);
    clock.setScrubbing(true);
    overlay->apply(inputs);
    EXPECT_NEAR(clock.mediaAtAnchor(), 3, 1e-9) << "and while scrubbing";
}

TEST_F(PlayheadScrubOverlayTest, theLineStaysInsideTheUsablePane)
{
    overlay->setScrollArea(nullptr);
    struct Case {
        double paneWidth;
        double seconds;
        double expected;
    };
    const Case cases[] = {
        { 1000, -10, 158 }, { 1000, 0, 160 }, { 1000, 100, 986 }, { 100, -10, 158 }, { 100, 0, 160 }, { 100, 10, 166 },
        { 1, 100, 986 }, // the overlay's own width, 1000
    };
    for (const Case& c : cases) {
        inputs.paneWidth = c.paneWidth;
        inputs.playheadSeconds = c.seconds;
        overlay->apply(inputs);
        EXPECT_DOUBLE_EQ(overlay->lineX(), c.expected) << c.paneWidth << " pt, " << c.seconds << " s";
    }
    overlay->resize(500, 200);
    inputs.paneWidth = 0;
    inputs.playheadSeconds = 100;
    overlay->apply(inputs);
    EXPECT_DOUBLE_EQ(overlay->lineX(), 486);
    inputs.paneWidth = 1000;
    inputs.scrollOriginX = -200;
    inputs.playheadSeconds = 12.5;
    overlay->apply(inputs);
    EXPECT_DOUBLE_EQ(overlay->lineX(), 710) << "without a scroll area the panel's origin places it";
}

TEST_F(PlayheadScrubOverlayTest, playbackScrollsTheTimelineToKeepThePlayheadInView)
{
    overlay->setScrollArea(scroll);
    overlay->apply(inputs);
    EXPECT_DOUBLE_EQ(overlay->followLine(), 671.36);
    QScrollBar* bar = scroll->horizontalScrollBar();
    struct Case {
        const char* what;
        int offset;
        double seconds;
        int expectedOffset;
    };
    const Case cases[] = {
        { "short of the follow line + 56", 0, (727 - 160) / 60.0, 0 },
        { "past it: back onto the follow line", 0, (740 - 160) / 60.0, 69 },
        { "a loop lands left of the pane", 500, (600 - 160) / 60.0, 418 },
        { "back at the start", 500, 0, 0 },
        { "never past the last page", 0, 1000, 4000 },
    };
    for (const Case& c : cases) {
        bar->setValue(c.offset);
        ASSERT_EQ(bar->value(), c.offset);
        playAt(c.seconds);
        EXPECT_EQ(bar->value(), c.expectedOffset) << c.what;
        clock.stopPlaying(c.seconds);
    }
    bar->setValue(0);
    playAt((740 - 160) / 60.0);
    EXPECT_NEAR(visible((740 - 160) / 60.0), 671.36, 0.5);
    EXPECT_NEAR(overlay->lineX(), 671.36, 0.5) << "the line moved with the scroll";

    clock.stopPlaying(0);
    overlay->setScrollArea(nullptr);
    bar->setValue(0);
    playAt(500);
    EXPECT_EQ(bar->value(), 0) << "without a scroll area nothing scrolls";
}

TEST_F(PlayheadScrubOverlayTest, scrubbingHoldsTheLineAtTheEdgeAndClicksPassThrough)
{
    overlay->apply(inputs);
    clock.setScrubbing(true);
    clock.setScrubPaneX(50);
    overlay->renderFrame();
    EXPECT_DOUBLE_EQ(overlay->lineX(), 158) << "never over the label column";
    clock.setScrubPaneX(400);
    overlay->renderFrame();
    EXPECT_DOUBLE_EQ(overlay->lineX(), 400);
    clock.setScrubPaneX(std::nullopt);
    overlay->renderFrame();
    EXPECT_DOUBLE_EQ(overlay->lineX(), 400) << "without a pointer x it stays";

    QImage shot = pane.grab().toImage();
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("playhead-line.png")));
    const auto reddish = [&](int x) { return qRed(shot.pixel(x, 50)) - qGreen(shot.pixel(x, 50)) > 80; };
    EXPECT_TRUE(reddish(400)) << "the red line";
    EXPECT_FALSE(reddish(158 - 7)) << "nothing over the label column";
    const QPoint onLine(400, 5);
    EXPECT_NE(pane.childAt(onLine), overlay->line());
    EXPECT_NE(pane.childAt(onLine), overlay) << "clicks reach the timeline below";
    EXPECT_EQ(overlay->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(overlay->mask().boundingRect().left(), 148) << "nothing shows over the label column";
}

TEST_F(PlayheadScrubOverlayTest, itHoldsTheEngineHooksOnlyWhileShown)
{
    ASSERT_TRUE(engine.renderPlayhead);
    ASSERT_TRUE(engine.freezePlayhead);
    inputs.playheadSeconds = 2;
    overlay->apply(inputs);
    clock.startPlaying(10, PlayheadClock::kMinimumRate);
    EXPECT_NEAR(overlay->lineX(), 760, 1) << "the start of playback repaints it";
    clock.stopPlaying(2);
    overlay->hide();
    EXPECT_FALSE(engine.renderPlayhead);
    EXPECT_FALSE(engine.freezePlayhead);
    const double parked = overlay->lineX();
    clock.startPlaying(12, PlayheadClock::kMinimumRate);
    EXPECT_DOUBLE_EQ(overlay->lineX(), parked) << "a hidden line hears no playback";
    clock.stopPlaying(12);
    overlay->show();
    EXPECT_TRUE(engine.renderPlayhead);
}

} // namespace
} // namespace velotrine::test
