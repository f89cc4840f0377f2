#include "Features/MediaPreviews/MediaLibraryPreviewPanel.h"

#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Utilities/Uuid.h"
#include "Features/MediaPreviews/FakeMediaBinServices.h"
#include "Platform/Capture/Pulse/PulseAudioSource.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Capture/XvfbServer.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"
#include "Support/FakePreviewMediaPlayer.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <mutex>

using namespace velotrine;

namespace {

// A 2 s movie with sound, made once per run.
const QString& movieFixture()
{
    static QTemporaryDir* folder = new QTemporaryDir();
    static const QString path = [] {
        TestPatternOptions options;
        options.durationSeconds = 2;
        options.size = QSize(320, 180);
        options.audio = TestPatternAudio::aac;
        writeTestPattern(folder->filePath("clip.mp4"), options);
        return folder->filePath("clip.mp4");
    }();
    return path;
}

class MediaLibraryPreviewPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::copy(movieFixture(), root.filePath("clip.mp4"));
        QFile::copy(movieFixture(), root.filePath("song.m4a"));
        test::writeFileBytes(root.filePath("broken.mov"), "not a movie at all");
        test::writeFileBytes(root.filePath("photo.png"), "x");
        panel.resize(400, 148);
        panel.setPlayerFactory([this] {
            auto player = std::make_unique<test::FakePreviewMediaPlayer>();
            players.push_back(player.get());
            return player;
        });
    }
    test::FakePreviewMediaPlayer* player() const { return players.empty() ? nullptr : players.back(); }
    // Starts playback and waits until the player plays.
    void play()
    {
        panel.togglePreviewPlayback();
        ASSERT_TRUE(test::waitUntil([&] { return player() && !player()->pendingSeeks().empty(); }));
        player()->completeSeeksNow();
        ASSERT_EQ(player()->rate(), 1.0);
    }
    // Presses in the strip at the first x, moves through the others and releases.
    void dragInStrip(std::initializer_list<int> xs)
    {
        const int y = panel.height() - 10;
        QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(*xs.begin(), y));
        for (int x : xs)
            QTest::mouseMove(&panel, QPoint(x, y));
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(*(xs.end() - 1), y));
    }

    QTemporaryDir root;
    test::FakeMediaBinServices fakes;
    MediaBinPreviewCache cache { fakes.services() };
    MediaLibraryPreviewPanel panel { cache };
    std::vector<test::FakePreviewMediaPlayer*> players;
};

TEST_F(MediaLibraryPreviewPanelTest, previewHeightFollowsTheKind)
{
    struct Case {
        const char* path;
        qreal maxHeight;
        qreal height;
    };
    for (const Case& c : { Case { "a.mov", 300, 148 }, Case { "a.wav", 300, 56 }, Case { "a.png", 300, 120 },
             Case { "a.txt", 300, 0 }, Case { "a.mov", 100, 100 } }) {
        panel.setMaxHeight(c.maxHeight);
        panel.setMedia(test::mediaItem(c.path, 3), root.path());
        EXPECT_EQ(panel.previewHeight(), c.height) << c.path;
        EXPECT_EQ(panel.height(), int(c.height)) << c.path;
    }
    panel.setMedia(std::nullopt, root.path());
    EXPECT_EQ(panel.height(), 0);
}

TEST_F(MediaLibraryPreviewPanelTest, playheadStaysInsideTheWidth)
{
    panel.setMedia(test::mediaItem("clip.mp4", 10), root.path());
    panel.setScrubTime(12);
    EXPECT_DOUBLE_EQ(panel.playheadX(400), 399.25);
    panel.setScrubTime(-1);
    EXPECT_DOUBLE_EQ(panel.playheadX(400), 0.75);
    // The line is painted there.
    panel.setScrubTime(5);
    const QImage shot = panel.grab().toImage();
    EXPECT_GT(qGray(shot.pixel(200, 60)), 160);
    EXPECT_LT(qGray(shot.pixel(190, 60)), 130);
}

TEST_F(MediaLibraryPreviewPanelTest, stripDragScrubsInStepsOfAtLeast30ms)
{
    const MediaReference video = test::mediaItem("clip.mp4", 10);
    panel.setMedia(video, root.path());
    QSignalSpy changed(&panel, &MediaLibraryPreviewPanel::scrubTimeChanged);
    dragInStrip({ 46 + 50, 46 + 54, 46 + 55 }); // the last step is 0.025 s
    EXPECT_DOUBLE_EQ(panel.scrubTime(), 2.5);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(fakes.scrubGenerator.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(fakes.scrubGenerator.calls.back().seconds, 2.5);
    // A move under 2 px is no drag yet.
    dragInStrip({ 46 + 200, 46 + 201 });
    EXPECT_DOUBLE_EQ(panel.scrubTime(), 2.5);
}

TEST_F(MediaLibraryPreviewPanelTest, audioScrubsWithoutFramesAndPlayingIgnoresTheStrip)
{
    panel.setMedia(test::mediaItem("song.m4a", 2), root.path());
    dragInStrip({ 100, 200 });
    EXPECT_NEAR(panel.scrubTime(), panel.duration() / 2, 1e-9);
    EXPECT_TRUE(fakes.scrubGenerator.calls.empty());
    play();
    const double before = panel.scrubTime();
    dragInStrip({ 300, 380 });
    EXPECT_EQ(panel.scrubTime(), before);
}

TEST_F(MediaLibraryPreviewPanelTest, buttonPausesAtTheTimeAndResumesWithANewPlayer)
{
    const MediaReference video = test::mediaItem("clip.mp4", 2);
    panel.setMedia(video, root.path());
    panel.setScrubTime(0.5);
    play();
    EXPECT_TRUE(panel.isPlayingThis());
    EXPECT_EQ(player()->seekCount, 1);
    player()->advance(0.5);
    ASSERT_TRUE(test::waitUntil([&] { return std::abs(panel.scrubTime() - 1.0) < 1e-9; }));
    const QPoint button = panel.playButtonRect().center().toPoint();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, button);
    EXPECT_FALSE(panel.isPlayingThis());
    EXPECT_EQ(player()->pauseCount, 1);
    EXPECT_DOUBLE_EQ(fakes.scrubGenerator.calls.back().seconds, 1.0);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, button);
    ASSERT_TRUE(test::waitUntil([&] { return players.size() == 2 && !player()->pendingSeeks().empty(); }));
    EXPECT_DOUBLE_EQ(player()->pendingSeeks().front().seconds, 1.0);
    EXPECT_EQ(player()->pendingSeeks().front().toleranceBefore, 0);
    EXPECT_EQ(player()->pendingSeeks().front().toleranceAfter, 0);
}

TEST_F(MediaLibraryPreviewPanelTest, anotherItemStopsPlaybackAndRewinds)
{
    panel.setMedia(test::mediaItem("clip.mp4", 2), root.path());
    play();
    player()->advance(0.4);
    ASSERT_TRUE(test::waitUntil([&] { return panel.scrubTime() > 0.3; }));
    panel.setMedia(test::mediaItem("song.m4a", 2), root.path());
    EXPECT_FALSE(panel.isPlayingPreview());
    EXPECT_EQ(panel.previewPlayer(), nullptr);
    EXPECT_EQ(panel.scrubTime(), 0);
}

TEST_F(MediaLibraryPreviewPanelTest, theEndRestsAtTheItemsDurationWhenItHasOne)
{
    for (const std::optional<double> duration : { std::optional(2.0), std::optional<double>() }) {
        SCOPED_TRACE(duration.has_value());
        panel.setMedia(test::mediaItem("clip.mp4", duration), root.path());
        play();
        player()->advance(1.5);
        ASSERT_TRUE(test::waitUntil([&] { return panel.scrubTime() >= 1.5; }));
        player()->advance(5); // past the end
        EXPECT_FALSE(panel.isPlayingPreview());
        EXPECT_DOUBLE_EQ(panel.scrubTime(), duration.value_or(1.5));
    }
}

TEST_F(MediaLibraryPreviewPanelTest, aFileThePlayerCannotOpenLeavesThePanelPaused)
{
    panel.setMedia(test::mediaItem("broken.mov", 3), root.path());
    panel.togglePreviewPlayback();
    ASSERT_TRUE(player());
    ASSERT_TRUE(test::waitUntil([&] { return !panel.isPlayingPreview(); }));
    EXPECT_FALSE(player()->hasCurrentItem());
    EXPECT_EQ(player()->playCount, 0);
    dragInStrip({ 100, 200 }); // scrubbing works again
    EXPECT_NEAR(panel.scrubTime(), panel.duration() / 2, 1e-9);
}

TEST_F(MediaLibraryPreviewPanelTest, refusedPathsNeverPlay)
{
    for (const char* path : { "../outside.mov", "/etc/hosts.mov" }) {
        panel.setMedia(test::mediaItem(path, 3), root.path());
        panel.togglePreviewPlayback();
        EXPECT_TRUE(players.empty()) << path;
        EXPECT_FALSE(panel.isPlayingPreview());
    }
}

TEST_F(MediaLibraryPreviewPanelTest, dragTextNamesEachIdOnce)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    panel.setDragMediaIDs({ a, b, a });
    EXPECT_EQ(panel.dragText(), "velotrine-media:" + uuidString(a) + "," + uuidString(b));
    panel.setDragMediaIDs({});
    EXPECT_FALSE(panel.dragText());
}

// Starts a gesture and reports the drag it made, cancelling it: from inside the drag's own
// loop where the platform runs one (X11), else as soon as it has returned (offscreen).
std::optional<QString> dragFrom(MediaLibraryPreviewPanel& panel, QPoint from, QPoint to)
{
    std::optional<QString> carried;
    const auto look = [&] {
        if (QDrag* drag = panel.findChild<QDrag*>()) {
            carried = drag->mimeData()->text();
            QDrag::cancel();
        }
    };
    // Local, so that it cannot fire into a later test once this frame is gone.
    QTimer inDragLoop;
    inDragLoop.setSingleShot(true);
    QObject::connect(&inDragLoop, &QTimer::timeout, &panel, look);
    inDragLoop.start(50);
    QTest::mousePress(&panel, Qt::LeftButton, {}, from);
    QTest::mouseMove(&panel, to);
    look();
    EXPECT_TRUE(test::runUntilIdle());
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, to);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return carried;
}

TEST_F(MediaLibraryPreviewPanelTest, theMediaAreaDragsTheIdsAndTheStripNever)
{
    const MediaReference video = test::mediaItem("clip.mp4", 10);
    panel.setMedia(video, root.path());
    panel.show();
    EXPECT_FALSE(dragFrom(panel, QPoint(200, 40), QPoint(260, 60)));
    panel.setDragMediaIDs({ video.id });
    EXPECT_EQ(dragFrom(panel, QPoint(200, 40), QPoint(260, 60)), "velotrine-media:" + uuidString(video.id));
    EXPECT_FALSE(dragFrom(panel, QPoint(200, panel.height() - 8), QPoint(300, panel.height() - 8)));
    EXPECT_NEAR(panel.scrubTime(), 7.5, 1e-9);
}

} // namespace

// A real drag on X11: the test runs itself again on a private Xvfb, where the child part
// below drags from the panel and cancels.
TEST(MediaLibraryPreviewPanelX11, theDragCarriesTheIdsAndTheStripNeverDrags)
{
    if (qEnvironmentVariableIsSet("VELOTRINE_PANEL_DRAG_CHILD")) {
        QTemporaryDir root;
        test::writeFileBytes(root.filePath("clip.mp4"), "x");
        test::FakeMediaBinServices fakes;
        MediaBinPreviewCache cache(fakes.services());
        MediaLibraryPreviewPanel panel(cache);
        panel.resize(400, 148);
        const MediaReference video = test::mediaItem("clip.mp4", 10);
        panel.setMedia(video, root.path());
        panel.setDragMediaIDs({ video.id, video.id });
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        EXPECT_EQ(dragFrom(panel, QPoint(200, 40), QPoint(260, 60)), "velotrine-media:" + uuidString(video.id));
        EXPECT_FALSE(dragFrom(panel, QPoint(200, panel.height() - 8), QPoint(300, panel.height() - 8)));
        EXPECT_NEAR(panel.scrubTime(), 7.5, 1e-9);
        return;
    }
    test::XvfbServer server(QSize(800, 600));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const test::XvfbServer::ChildRun child = server.runTestsAsChild("VELOTRINE_PANEL_DRAG_CHILD",
        QStringLiteral("MediaLibraryPreviewPanelX11.theDragCarriesTheIdsAndTheStripNeverDrags"));
    const QString& output = child.output;
    EXPECT_EQ(child.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// The panel 400 px wide over the real cache: a scrubbed video with its bottom waveform, a
// sound and a picture; VELOTRINE_SHOTS_DIR keeps the pictures in both palettes.
TEST(MediaLibraryPreviewPanelLook, videoSoundAndPictureOverTheRealCache)
{
    QTemporaryDir root;
    QFile::copy(movieFixture(), root.filePath("clip.mp4"));
    TestPatternOptions sound;
    sound.durationSeconds = 2;
    sound.hasVideo = false;
    sound.audio = TestPatternAudio::pcm;
    sound.toneEnvelope = [](double t) { return std::abs(std::sin(3 * t)); };
    writeTestPattern(root.filePath("voice.wav"), sound);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    picture.save(root.filePath("photo.png"));

    MediaBinPreviewCache cache;
    MediaLibraryPreviewPanel panel(cache);
    panel.resize(400, 148);
    const QString dir = qEnvironmentVariable("VELOTRINE_SHOTS_DIR");
    for (const auto& [path, name] : { std::pair { "clip.mp4", "video" }, std::pair { "voice.wav", "audio" },
             std::pair { "photo.png", "picture" } }) {
        const MediaReference media = test::mediaItem(path, std::nullopt);
        panel.setMedia(media, root.path());
        ASSERT_TRUE(test::waitUntil([&] { return cache.preview(media.id).has_value(); }, 30000)) << path;
        EXPECT_NE(cache.preview(media.id)->kind, MediaBinPreviewCache::Preview::Kind::failed) << path;
        if (QString(name) == "video") {
            panel.setScrubTime(1.0);
            cache.ensureScrubFrame(media, root.path(), 1.0);
            ASSERT_TRUE(test::waitUntil([&] { return !cache.scrubFrame(media.id, 1.0).isNull(); }, 30000));
            EXPECT_FALSE(cache.detail(media.id)->audioWaveform.empty());
        }
        const QImage shot = panel.grab().toImage();
        EXPECT_EQ(shot.width(), 400);
        if (dir.isEmpty())
            continue;
        for (const auto& [mode, palette] :
            { std::pair { AppearanceMode::dark, "dark" }, std::pair { AppearanceMode::light, "light" } }) {
            VelotrineAppearance::applyMode(mode);
            QImage framed(420, int(panel.height()) + 20, QImage::Format_ARGB32_Premultiplied);
            framed.fill(VelotrineChromeContext::palette().surface);
            QPainter painter(&framed);
            panel.render(&painter, QPoint(10, 10), QRegion(), QWidget::DrawChildren);
            painter.end();
            framed.save(dir + QStringLiteral("/preview-panel-%1-%2.png").arg(name, palette));
        }
        VelotrineAppearance::applyMode(AppearanceMode::dark);
    }
}

// The panel's own player, aloud: a 2 s 1 kHz sound into a private sound server's null sink.
TEST(MediaLibraryPreviewPanelSound, playsTheItemAloudToItsEnd)
{
    test::PulseTestServer server(test::PulseTestServer::Options { true, false, 0.0 });
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    QTemporaryDir root;
    TestPatternOptions tone;
    tone.durationSeconds = 2;
    tone.hasVideo = false;
    tone.audio = TestPatternAudio::pcm;
    tone.toneHz = 1000;
    writeTestPattern(root.filePath("tone.wav"), tone);
    test::FakeMediaBinServices fakes;
    MediaBinPreviewCache cache(fakes.services());
    MediaLibraryPreviewPanel panel(cache);
    panel.resize(400, 56);
    panel.setMedia(test::mediaItem("tone.wav", 2), root.path());
    panel.togglePreviewPlayback();

    std::mutex mutex;
    double sum = 0;
    qint64 count = 0;
    PulseAudioSource monitor(QByteArrayLiteral("capture_null.monitor"), QStringLiteral("Test monitor"),
        AudioCaptureFormat { 48000, 2 }, false);
    monitor.start(
        [&](const float* interleaved, qsizetype frames, std::int64_t) {
            std::lock_guard lock(mutex);
            for (qsizetype i = 0; i < frames * 2; ++i)
                sum += double(interleaved[i]) * interleaved[i];
            count += frames * 2;
        },
        [](const QString&) {});
    const bool reached = test::waitUntil([&] { return panel.scrubTime() >= 1.9; }, 30000);
    monitor.stop();
    EXPECT_TRUE(reached) << panel.scrubTime();
    std::lock_guard lock(mutex);
    EXPECT_GT(count > 0 ? std::sqrt(sum / double(count)) : 0.0, 0.05);
    EXPECT_TRUE(test::waitUntil([&] { return !panel.isPlayingPreview(); }, 30000));
    EXPECT_DOUBLE_EQ(panel.scrubTime(), 2.0);
}
