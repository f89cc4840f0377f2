#include "Features/Timeline/Media/ClipMediaPreviews.h"

#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Timeline/Blocks/ClipBlockLayout.h"
#include "Features/Timeline/Blocks/ClipBlockPainter.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Media/ClipMediaChrome.h"
#include "Features/Timeline/Media/ClipMediaTestPackage.h"
#include "Features/Timeline/WaveformCache.h"
#include "Render/Frame/FrameImageDifference.h"
#include "Support/EventLoopWait.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

#include "Core/UI/VelotrineTheme.h"

#include <QBuffer>
#include <QMutex>
#include <QPainter>
#include <QPromise>
#include <QSignalSpy>

#include <cmath>
#include <memory>

namespace velotrine {
namespace {

using test::ClipMediaTestPackage;
using test::timelineClip;

// Cache services that record what is asked; frames come back as 8×4 pictures whose red
// channel is the requested time in tenths, so a test can tell them apart.
struct PreviewFakes {
    QMutex mutex;
    QList<std::pair<QString, QList<double>>> frameRequests; // guarded by mutex
    QStringList stillRequests; // guarded by mutex
    QStringList waveformRequests; // main thread
    std::vector<std::shared_ptr<QPromise<WaveformGenerator::Waveform>>> promises;

    FilmstripCache::Services filmstripServices()
    {
        FilmstripCache::Services s;
        s.loadFromDisk = [](const QString&, const QString&) { return std::optional<QByteArray>(); };
        s.saveToDisk = [](const QByteArray&, const QString&, const QString&) {};
        s.modificationSeconds = [](const QString&) { return 1.0; };
        s.grabFrames = [this](const QString& path, const QList<double>& times, double) {
            {
                QMutexLocker lock(&mutex);
                frameRequests.append({ path, times });
            }
            std::map<double, QImage> out;
            for (double t : times) {
                QImage image(8, 4, QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(std::clamp(int(std::lround(t * 10)), 0, 255), 0, 0));
                image.setPixelColor(0, 0, Qt::white); // marks the left edge
                out[t] = image;
            }
            return out;
        };
        s.loadStillData = [this](const QString& path, double) -> std::optional<QByteArray> {
            {
                QMutexLocker lock(&mutex);
                stillRequests.append(path);
            }
            QImage image(8, 4, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::blue);
            image.setPixelColor(0, 0, Qt::white);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return png;
        };
        s.now = [] { return 0.0; };
        return s;
    }
    WaveformCache::Services waveformServices()
    {
        WaveformCache::Services s;
        s.loadFromDisk = [](const QString&, const QString&) {
            return std::optional<ProjectTimelineCacheStore::WaveformArtifact>();
        };
        s.saveToDisk = [](const ProjectTimelineCacheStore::WaveformArtifact&, const QString&, const QString&) {};
        s.generate = [this](const QString& path, int) {
            waveformRequests.append(path);
            auto promise = std::make_shared<QPromise<WaveformGenerator::Waveform>>();
            promise->start();
            promises.push_back(promise);
            return promise->future();
        };
        return s;
    }
    int frameRequestCount()
    {
        QMutexLocker lock(&mutex);
        return int(frameRequests.size() + stillRequests.size());
    }
};

struct PreviewHarness {
    PreviewFakes fakes;
    FilmstripCache filmstrips { fakes.filmstripServices() };
    WaveformCache waveforms { fakes.waveformServices() };
    TimelinePanelInputs inputs;
    ClipMediaPreviews previews { waveforms, filmstrips, [this]() -> const TimelinePanelInputs& { return inputs; } };

    bool filmstripsIdle() const { return filmstrips.activeLoads() == 0 && filmstrips.pendingCount() == 0; }
    // The frames after their load.
    std::optional<ClipFilmstripFrames> loadedFrames(const TimelineClip& clip)
    {
        previews.beginPass();
        if (!previews.filmstripFrames(clip))
            return std::nullopt;
        EXPECT_TRUE(test::waitUntil([&] { return filmstripsIdle(); }));
        previews.beginPass();
        return previews.filmstripFrames(clip);
    }
};

int redTenths(const QImage& image) { return image.isNull() ? -1 : image.pixelColor(4, 2).red(); }
bool whiteOnTheLeft(const QImage& image) { return image.pixelColor(0, 0) == QColor(Qt::white); }

TEST(ClipMediaPreviews, endFramesAreTakenInsideTheSourceWindow)
{
    struct Case {
        const char* name;
        double duration;
        double sourceIn;
        std::optional<double> sourceOut;
        std::optional<double> mediaDuration;
        bool reversed;
        double leftTime;
        double rightTime;
        const char* leftKey;
        const char* rightKey;
    };
    const Case cases[] = {
        { "a 10 s clip from 2 s", 10, 2, std::nullopt, 60.0, false, 2.04, 11.88, "2.0", "12.0" },
        { "a 1 s clip", 1, 0, std::nullopt, std::nullopt, false, 0.02, 1 - 1.0 / 30, "0.0", "1.0" },
        { "a 0.02 s clip", 0.02, 0, std::nullopt, std::nullopt, false, 0, 0, "0.0", "0.0" },
        { "reversed: the later frame on the left", 10, 2, std::nullopt, 60.0, true, 11.88, 2.04, "12.0", "2.0" },
        { "an out point before the in point", 4, 3, 2.0, std::nullopt, false, 3.0, 3.0, "3.0", "3.0" },
        { "past the media's end", 10, 0, std::nullopt, 5.0, false, 0.04, 4.88, "0.0", "5.0" },
    };
    for (const Case& c : cases) {
        PreviewHarness h;
        ClipMediaTestPackage package;
        package.touch(QStringLiteral("Media/Imported/clip.mov"));
        MediaReference& media = package.addMedia(1, QStringLiteral("Media/Imported/clip.mov"));
        if (c.mediaDuration)
            media.duration = MediaTime(*c.mediaDuration);
        TimelineClip clip = timelineClip(1, TrackKind::broll, 0, c.duration, 0, ClipKind::broll);
        clip.mediaID = media.id;
        clip.sourceIn = MediaTime(c.sourceIn);
        if (c.sourceOut)
            clip.sourceOut = MediaTime(*c.sourceOut);
        clip.isReversed = c.reversed;
        h.inputs = package.inputs();
        const std::optional<ClipFilmstripFrames> frames = h.loadedFrames(clip);
        ASSERT_TRUE(frames) << c.name;
        const QString path = package.path(QStringLiteral("Media/Imported/clip.mov"));
        ASSERT_EQ(h.fakes.frameRequests.size(), 1) << c.name;
        const QList<double>& asked = h.fakes.frameRequests[0].second;
        ASSERT_GE(asked.size(), 1) << c.name;
        EXPECT_NEAR(asked.first(), c.leftTime, 1e-4) << c.name;
        EXPECT_NEAR(asked.last(), c.rightTime, 1e-4) << c.name;
        EXPECT_EQ(frames->first.key, path + u'|' + QLatin1String(c.leftKey)) << c.name;
        EXPECT_EQ(frames->last.key, path + u'|' + QLatin1String(c.rightKey)) << c.name;
        EXPECT_EQ(redTenths(frames->first.image), int(std::lround(c.leftTime * 10))) << c.name;
        EXPECT_EQ(redTenths(frames->last.image), int(std::lround(c.rightTime * 10))) << c.name;
    }
}

TEST(ClipMediaPreviews, picturesShowOneStillAndWebcamsShowMirrored)
{
    PreviewHarness h;
    ClipMediaTestPackage package;
    package.touch(QStringLiteral("Media/pic.png"));
    package.touch(QStringLiteral("Media/camera.mov"));
    const QUuid picture = package.addMedia(1, QStringLiteral("Media/pic.png")).id;
    const QUuid camera = package.addMedia(2, QStringLiteral("Media/camera.mov")).id;
    package.project.webcam.mirror = true;
    h.inputs = package.inputs();

    TimelineClip image = timelineClip(1, TrackKind::images, 0, 4, 0, ClipKind::image);
    image.mediaID = picture;
    const std::optional<ClipFilmstripFrames> still = h.loadedFrames(image);
    ASSERT_TRUE(still);
    EXPECT_EQ(h.fakes.stillRequests, QStringList { package.path(QStringLiteral("Media/pic.png")) });
    EXPECT_EQ(still->first.key, QStringLiteral("still:") + package.path(QStringLiteral("Media/pic.png")));
    EXPECT_EQ(still->first, still->last);
    EXPECT_FALSE(still->first.image.isNull());

    TimelineClip webcam = timelineClip(2, TrackKind::camera, 0, 4, 0, ClipKind::cameraVideo);
    webcam.mediaID = camera;
    const std::optional<ClipFilmstripFrames> mirrored = h.loadedFrames(webcam);
    ASSERT_TRUE(mirrored);
    EXPECT_TRUE(mirrored->first.mirrored);
    EXPECT_TRUE(mirrored->last.mirrored);
    const FilmstripEnds shown = mirrored->ends();
    EXPECT_FALSE(whiteOnTheLeft(shown.first));
    EXPECT_TRUE(whiteOnTheLeft(mirrored->first.image));

    // A camera freeze frame taken from a picture file shows as it is.
    TimelineClip freeze = timelineClip(3, TrackKind::camera, 4, 2, 0, ClipKind::freezeFrame);
    freeze.mediaID = picture;
    const std::optional<ClipFilmstripFrames> frozen = h.loadedFrames(freeze);
    ASSERT_TRUE(frozen);
    EXPECT_FALSE(frozen->first.mirrored);
    EXPECT_TRUE(whiteOnTheLeft(frozen->ends().first));
}

TEST(ClipMediaPreviews, clipsWithoutPicturesOrWithBadFilesAskForNothing)
{
    PreviewHarness h;
    ClipMediaTestPackage package;
    ASSERT_TRUE(package.makeFifo(QStringLiteral("Media/screen.mov")));
    const QUuid screen = package.addMedia(1, QStringLiteral("Media/screen.mov")).id;
    const QUuid outside = package.addMedia(2, QStringLiteral("../outside.mov")).id;
    const QUuid missing = test::mediaId(50);
    h.inputs = package.inputs();
    struct Case {
        const char* name;
        TimelineClip clip;
    };
    auto with = [](TimelineClip clip, std::optional<QUuid> media) {
        clip.mediaID = media;
        return clip;
    };
    const Case cases[] = {
        { "a shape", with(timelineClip(1, TrackKind::overlays, 0, 4, 0, ClipKind::shape), screen) },
        { "a title", with(timelineClip(2, TrackKind::overlays, 0, 4, 0, ClipKind::title), screen) },
        { "a caption", with(timelineClip(3, TrackKind::captions, 0, 4, 0, ClipKind::caption), screen) },
        { "a video whose media is gone", with(timelineClip(4, TrackKind::broll, 0, 4, 0, ClipKind::broll), missing) },
        { "a path leaving the package", with(timelineClip(5, TrackKind::broll, 0, 4, 0, ClipKind::broll), outside) },
        { "a FIFO under the screen's name", with(timelineClip(6, TrackKind::screen, 0, 4), screen) },
        { "its sound", with(timelineClip(7, TrackKind::systemAudio, 0, 4, 0, ClipKind::systemAudio), screen) },
    };
    for (const Case& c : cases) {
        h.previews.beginPass();
        EXPECT_FALSE(h.previews.filmstripFrames(c.clip)) << c.name;
        EXPECT_FALSE(h.previews.waveformSamples(c.clip)) << c.name;
        EXPECT_FALSE(h.previews.embeddedWaveformSamples(c.clip)) << c.name;
        h.previews.requestPictureEnds(c.clip);
        h.previews.requestAudioWaveform(c.clip, 0, 4);
    }
    EXPECT_TRUE(h.filmstripsIdle());
    EXPECT_EQ(h.waveforms.activeLoads() + h.waveforms.pendingCount(), 0);
    EXPECT_EQ(h.fakes.frameRequestCount(), 0);
    EXPECT_TRUE(h.fakes.waveformRequests.isEmpty());
}

TEST(ClipMediaPreviews, aWaveformArrivesAfterItsLoadAndTheChangeIsSignalled)
{
    PreviewHarness h;
    ClipMediaTestPackage package;
    package.touch(QStringLiteral("Audio/Imported/song.m4a"));
    TimelineClip music = timelineClip(1, TrackKind::music, 0, 2, 0, ClipKind::music);
    music.mediaID = package.addMedia(1, QStringLiteral("Audio/Imported/song.m4a")).id;
    music.sourceIn = MediaTime(1);
    h.inputs = package.inputs();
    h.previews.beginPass();
    EXPECT_FALSE(h.previews.waveformSamples(music));
    ASSERT_TRUE(test::waitUntil([&] { return !h.fakes.promises.empty(); }));
    QSignalSpy changed(&h.waveforms, &WaveformCache::changed);
    // Four seconds of media: the clip's window is its second and third.
    h.fakes.promises[0]->addResult(WaveformGenerator::Waveform { { 0.1f, 0.2f, 0.9f, 0.4f }, 4.0 });
    h.fakes.promises[0]->finish();
    ASSERT_TRUE(test::waitUntil([&] { return changed.count() > 0; }));
    h.previews.beginPass();
    const std::optional<std::vector<float>> samples = h.previews.waveformSamples(music);
    ASSERT_TRUE(samples);
    const WaveformCache::CachedWaveform* stored = h.waveforms.waveform(
        MediaPreviewKeys::mediaWaveformKey(package.path(QStringLiteral("Audio/Imported/song.m4a")),
            MediaPreviewKeys::modificationSeconds(package.path(QStringLiteral("Audio/Imported/song.m4a")))));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*samples, WaveformCache::slice(*stored, 1, 2));
    EXPECT_NE(*samples, stored->samples);
    EXPECT_EQ(h.fakes.waveformRequests.size(), 1);
}

TEST(ClipMediaPreviews, aVideosSilentSoundIsNotDrawnAlongItsFrames)
{
    PreviewHarness h;
    ClipMediaTestPackage package;
    package.touch(QStringLiteral("Media/Imported/quiet.mov"));
    package.touch(QStringLiteral("Media/Imported/loud.mov"));
    const QString quietPath = package.path(QStringLiteral("Media/Imported/quiet.mov"));
    const QString loudPath = package.path(QStringLiteral("Media/Imported/loud.mov"));
    TimelineClip quiet = timelineClip(1, TrackKind::broll, 0, 2, 0, ClipKind::broll);
    quiet.mediaID = package.addMedia(1, QStringLiteral("Media/Imported/quiet.mov")).id;
    TimelineClip loud = timelineClip(2, TrackKind::broll, 0, 2, 1, ClipKind::broll);
    loud.mediaID = package.addMedia(2, QStringLiteral("Media/Imported/loud.mov")).id;
    h.inputs = package.inputs();
    for (const auto& [path, level] : { std::pair { quietPath, 0.04f }, std::pair { loudPath, 0.3f } })
        h.waveforms.storeOwnWaveform(
            MediaPreviewKeys::mediaWaveformKey(path, MediaPreviewKeys::modificationSeconds(path)),
            WaveformCache::CachedWaveform { std::vector<float>(8, level), 2.0 });
    h.previews.beginPass();
    EXPECT_FALSE(h.previews.embeddedWaveformSamples(quiet));
    const std::optional<std::vector<float>> sound = h.previews.embeddedWaveformSamples(loud);
    ASSERT_TRUE(sound);
    EXPECT_FLOAT_EQ(sound->front(), 0.3f);
}

TEST(ClipMediaPreviews, amplitudesAndRevisionsFollowTheClip)
{
    PreviewHarness h;
    ClipMediaTestPackage package;
    package.project.interactionSounds.volume = 0.5;
    TimelineClip music = timelineClip(1, TrackKind::music, 0, 2, 0, ClipKind::music);
    TimelineClip hidden = timelineClip(2, TrackKind::music, 0, 2, 1, ClipKind::music);
    TimelineClip clicks = timelineClip(3, TrackKind::interactionSounds, 0, 2, 0, ClipKind::interactionSound);
    package.project.timeline.hiddenLanes = { TimelineLane::of(TrackKind::music, 1).id() };
    package.project.timeline.clips = { music, hidden, clicks };
    h.inputs = package.inputs();
    h.previews.beginPass();
    struct Case {
        const char* name;
        TimelineClip clip;
        double volume;
        double expected;
    };
    const Case cases[] = {
        { "a music clip", music, 0.8, 0.8 },
        { "loud music stops at 1.75", music, 3.0, 1.75 },
        { "a negative volume", music, -1, 0 },
        { "a hidden lane", hidden, 1, 0 },
        { "clicks at the project's sound volume", clicks, 1, 0.5 },
    };
    for (const Case& c : cases) {
        TimelineClip clip = c.clip;
        clip.volume = c.volume;
        EXPECT_DOUBLE_EQ(h.previews.waveformAmplitude(clip), c.expected) << c.name;
    }
    PreviewHarness bare;
    bare.previews.beginPass();
    EXPECT_DOUBLE_EQ(bare.previews.waveformAmplitude(clicks), 0.55);

    TimelineClip x = timelineClip(9, TrackKind::music, 1, 2, 0, ClipKind::music);
    for (int i = 0; i < 7; ++i) // each removal starts a new generation
        h.waveforms.removeAll();
    ASSERT_EQ(h.waveforms.generation(), 7);
    const QString base = h.previews.waveformRevision(x);
    EXPECT_EQ(base, uuidString(x.id) + QStringLiteral(":1.0:2.0:0.0:1.0:1.0:0:7"));
    TimelineClip louder = x;
    louder.volume = 0.5;
    TimelineClip muted = x;
    muted.isMuted = true;
    EXPECT_NE(h.previews.waveformRevision(louder), base);
    EXPECT_NE(h.previews.waveformRevision(muted), base);
    h.waveforms.removeAll();
    EXPECT_NE(h.previews.waveformRevision(x), base);
}

TEST(ClipMediaChrome, soundClipsDrawTheirLevelsGreyWhenSilentAndNothingWhileDragged)
{
    ClipMediaTestPackage package;
    package.touch(QStringLiteral("Audio/Imported/song.m4a"));
    const QString path = package.path(QStringLiteral("Audio/Imported/song.m4a"));
    TimelineClip music = timelineClip(1, TrackKind::music, 0, 2, 0, ClipKind::music);
    music.mediaID = package.addMedia(1, QStringLiteral("Audio/Imported/song.m4a")).id;
    package.project.timeline.clips = { music };

    struct Case {
        const char* name;
        bool muted;
        bool dragged;
        std::optional<QColor> drawn; // the strongest colour of the block, none: nothing
    };
    const Case cases[] = {
        { "a sounding clip", false, false, QColor(Qt::white) },
        { "a muted clip", true, false, VelotrineTheme::systemColor(VelotrineTheme::SystemColor::gray) },
        { "a dragged clip", false, true, std::nullopt },
    };
    for (const Case& c : cases) {
        auto h = std::make_shared<PreviewHarness>();
        h->inputs = package.inputs();
        h->waveforms.storeOwnWaveform(
            MediaPreviewKeys::mediaWaveformKey(path, MediaPreviewKeys::modificationSeconds(path)),
            WaveformCache::CachedWaveform { std::vector<float>(64, 1.0f), 2.0 });
        auto previews = std::shared_ptr<ClipMediaPreviews>(h, &h->previews);
        ClipMediaChrome chrome(previews);
        TimelineClip clip = music;
        clip.isMuted = c.muted;
        ClipBlockEnvironment env;
        env.pixelsPerSecond = 100;
        ClipBlockLayout block = ClipBlockLayout::make(clip, env);
        block.liveDragging = c.dragged;
        QImage image(260, 44, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            chrome.beginPaint();
            chrome.paint(painter, clip, block, nullptr);
        }
        int strongest = 0;
        QColor colour;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() > strongest) {
                    strongest = pixel.alpha();
                    colour = pixel;
                }
        if (!c.drawn) {
            EXPECT_EQ(strongest, 0) << c.name;
            continue;
        }
        ASSERT_GT(strongest, 0) << c.name;
        EXPECT_NEAR(colour.red(), c.drawn->red(), 3) << c.name;
        EXPECT_NEAR(colour.green(), c.drawn->green(), 3) << c.name;
        EXPECT_NEAR(colour.blue(), c.drawn->blue(), 3) << c.name;
        // A second paint draws the kept strip.
        chrome.beginPaint();
        QPainter again(&image);
        chrome.paint(again, clip, block, nullptr);
        EXPECT_EQ(chrome.drawnImageCounts().hits, 1) << c.name;
    }
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

// A kept block is stamped again only while nothing it was drawn from moved: after each change
// the long-lived chrome must draw what a chrome that kept nothing draws.
TEST(ClipMediaChrome, keptBlocksAreDrawnAgainWhenWhatTheyShowChanges)
{
    enum class Change { nothing, fileBecomesFifo, waveformsDropped, sourceMoves, recoloured };
    struct Case {
        const char* name;
        Change change;
        bool looksDifferent;
    };
    const Case cases[] = {
        { "nothing changed", Change::nothing, false },
        { "the media file became a FIFO", Change::fileBecomesFifo, true },
        { "the waveforms were dropped", Change::waveformsDropped, true },
        { "the clip's source moved", Change::sourceMoves, true },
        { "the block was recoloured", Change::recoloured, true },
    };
    for (const Case& c : cases) {
        ClipMediaTestPackage package;
        const QString relative = QStringLiteral("Media/Imported/take.mov");
        package.touch(relative);
        const QString path = package.path(relative);
        TimelineClip clip = timelineClip(1, TrackKind::broll, 0, 2, 0, ClipKind::broll);
        clip.mediaID = package.addMedia(1, relative).id;
        package.project.timeline.clips = { clip };
        auto h = std::make_shared<PreviewHarness>();
        h->inputs = package.inputs();
        auto storeSound = [&] {
            h->waveforms.storeOwnWaveform(
                MediaPreviewKeys::mediaWaveformKey(path, MediaPreviewKeys::modificationSeconds(path)),
                WaveformCache::CachedWaveform { std::vector<float>(64, 1.0f), 2.0 });
        };
        storeSound();
        ASSERT_TRUE(h->loadedFrames(clip)) << c.name;
        auto previews = std::shared_ptr<ClipMediaPreviews>(h, &h->previews);
        ClipMediaChrome kept(previews);
        ClipBlockEnvironment env;
        env.pixelsPerSecond = 100;
        auto draw = [&](ClipMediaChrome& chrome, const TimelineClip& shown, bool recoloured) {
            ClipBlockLayout block = ClipBlockLayout::make(shown, env);
            if (recoloured)
                block.fill = QColor(20, 200, 90);
            QImage image(260, 44, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            chrome.beginPaint();
            chrome.paint(painter, shown, block, nullptr);
            return image;
        };
        const QImage before = draw(kept, clip, false);
        QImage blank(before.size(), before.format());
        blank.fill(Qt::transparent);
        ASSERT_NE(before, blank) << c.name;
        ASSERT_EQ(draw(kept, clip, false), before) << c.name;
        const qint64 hitsBefore = kept.drawnImageCounts().hits;

        TimelineClip shown = clip;
        bool recoloured = false;
        switch (c.change) {
        case Change::nothing:
            break;
        case Change::fileBecomesFifo:
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(package.makeFifo(relative));
            break;
        case Change::waveformsDropped:
            h->waveforms.removeAll();
            break;
        case Change::sourceMoves:
            shown.sourceIn = MediaTime(1);
            break;
        case Change::recoloured:
            recoloured = true;
            break;
        }
        const QImage after = draw(kept, shown, recoloured);
        ClipMediaChrome nothingKept(previews);
        EXPECT_EQ(after, draw(nothingKept, shown, recoloured)) << c.name;
        EXPECT_EQ(after != before, c.looksDifferent) << c.name;
        if (!c.looksDifferent) {
            EXPECT_GT(kept.drawnImageCounts().hits, hitsBefore) << c.name;
        }
    }
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

// A block's lower layers are kept flattened at the sub-pixel place, opacity and hints they were
// drawn at: wherever the block goes next, the kept chrome draws what a chrome that kept nothing
// draws there, one copy for the block, nothing outside the block or the lane's clip, and, but for
// the rounding of blends, what the layers drawn one by one show.
TEST(ClipMediaChrome, aKeptBlockIsOneCopyWhereverItLandsAndStaysInsideItsBlock)
{
    struct Case {
        const char* name;
        QPointF offset;
        double opacity;
        bool laneClipped; // the lane painter clips to the block's left half
        double ratio = 1; // device pixels per point
    };
    const Case cases[] = {
        { "on whole pixels", QPointF(0, 0), 1, false },
        { "a quarter point right", QPointF(0.25, 0), 1, false },
        { "half a point right and down", QPointF(0.5, 0.5), 1, false },
        { "on a hidden lane", QPointF(0.7, 0.3), 0.18, false },
        { "clipped by the lane", QPointF(0.4, 0), 1, true },
        { "at two pixels a point", QPointF(0.25, 0.5), 1, false, 2 },
        { "at one and a half pixels a point", QPointF(0.3, 0), 1, false, 1.5 },
    };
    ClipMediaTestPackage package;
    const QString relative = QStringLiteral("Media/Imported/take.mov");
    package.touch(relative);
    const QString path = package.path(relative);
    TimelineClip clip = timelineClip(1, TrackKind::broll, 0, 2, 0, ClipKind::broll);
    clip.mediaID = package.addMedia(1, relative).id;
    clip.label = QStringLiteral("Take");
    package.project.timeline.clips = { clip };
    auto h = std::make_shared<PreviewHarness>();
    h->inputs = package.inputs();
    std::vector<float> levels(64);
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = float(0.3 + 0.7 * std::abs(std::sin(double(i) * 0.4)));
    h->waveforms.storeOwnWaveform(MediaPreviewKeys::mediaWaveformKey(path, MediaPreviewKeys::modificationSeconds(path)),
        WaveformCache::CachedWaveform { levels, 2.0 });
    ASSERT_TRUE(h->loadedFrames(clip));
    auto previews = std::shared_ptr<ClipMediaPreviews>(h, &h->previews);
    ClipBlockEnvironment env;
    env.pixelsPerSecond = 100;
    ClipBlockLayout block = ClipBlockLayout::make(clip, env);
    block.label = *clip.label;
    block.layers.label = true;
    const QPointF corner(20, 8);
    enum class Drawn { media, lowerLayers, oneByOne };
    auto draw = [&](ClipMediaChrome& chrome, Drawn drawn, QPointF offset, double opacity, bool laneClipped,
                    double ratio = 1) {
        QImage image(QSize(280, 64) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(corner + offset);
        painter.setOpacity(opacity);
        if (laneClipped) {
            const QRectF r = block.visualRect();
            painter.setClipRect(QRectF(r.topLeft(), QSizeF(r.width() / 2, r.height())));
        }
        chrome.beginPaint();
        if (drawn == Drawn::media)
            chrome.paint(painter, clip, block, nullptr);
        else if (drawn == Drawn::lowerLayers)
            chrome.paintLowerLayers(painter, clip, block, nullptr);
        else
            ClipBlockPainter::paintLowerLayers(
                painter, block, [&](QPainter& p) { chrome.paint(p, clip, block, nullptr); });
        return image;
    };
    auto drawnOutside = [](const QImage& image, const QRect& inside) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!inside.contains(x, y) && qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    for (const Drawn drawn : { Drawn::media, Drawn::lowerLayers }) {
        const char* mode = drawn == Drawn::media ? "media" : "lower layers";
        ClipMediaChrome kept(previews);
        const QImage earlier = draw(kept, drawn, QPointF(0.1, 0.6), 1, false);
        for (const Case& c : cases) {
            auto drawCase = [&](ClipMediaChrome& chrome, Drawn how) {
                return draw(chrome, how, c.offset, c.opacity, c.laneClipped, c.ratio);
            };
            ClipMediaChrome nothingKept(previews);
            const QImage expected = drawCase(nothingKept, drawn);
            EXPECT_NE(expected, earlier) << c.name << ", " << mode;
            EXPECT_EQ(drawCase(kept, drawn), expected) << c.name << ", " << mode;
            const qint64 hitsBefore = kept.drawnImageCounts().hits;
            const qint64 missesBefore = kept.drawnImageCounts().misses;
            EXPECT_EQ(drawCase(kept, drawn), expected) << c.name << ", " << mode;
            EXPECT_EQ(kept.drawnImageCounts().hits, hitsBefore + 1) << c.name << ", " << mode;
            EXPECT_EQ(kept.drawnImageCounts().misses, missesBefore) << c.name << ", " << mode;
            QRectF inside = block.visualRect().translated(corner + c.offset);
            if (c.laneClipped)
                inside.setWidth(inside.width() / 2);
            const QRectF onDevice(inside.topLeft() * c.ratio, inside.size() * c.ratio);
            EXPECT_FALSE(drawnOutside(expected, onDevice.toAlignedRect())) << c.name << ", " << mode;
            if (drawn == Drawn::lowerLayers) {
                ClipMediaChrome layerByLayer(previews);
                EXPECT_LE(test::largestChannelDifference(expected, drawCase(layerByLayer, Drawn::oneByOne)), 2)
                    << c.name;
            }
        }
    }
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

// A block kept with its body and label is drawn again when either changes, like its media.
TEST(ClipMediaChrome, aBlockKeptWithItsBodyAndLabelIsDrawnAgainWhenTheyChange)
{
    enum class Change { nothing, renamed, labelHidden, fillOpacity, squareLeadingCorner, labelPadding };
    struct Case {
        const char* name;
        Change change;
        bool looksDifferent;
    };
    const Case cases[] = {
        { "nothing changed", Change::nothing, false },
        { "the clip was renamed", Change::renamed, true },
        { "the label was hidden", Change::labelHidden, true },
        { "the body grew fainter", Change::fillOpacity, true },
        { "a neighbour squared the leading corner", Change::squareLeadingCorner, true },
        { "the label moved in", Change::labelPadding, true },
    };
    ClipMediaTestPackage package;
    package.touch(QStringLiteral("Audio/Imported/song.m4a"));
    const QString path = package.path(QStringLiteral("Audio/Imported/song.m4a"));
    TimelineClip music = timelineClip(1, TrackKind::music, 0, 2, 0, ClipKind::music);
    music.mediaID = package.addMedia(1, QStringLiteral("Audio/Imported/song.m4a")).id;
    package.project.timeline.clips = { music };
    auto h = std::make_shared<PreviewHarness>();
    h->inputs = package.inputs();
    h->waveforms.storeOwnWaveform(MediaPreviewKeys::mediaWaveformKey(path, MediaPreviewKeys::modificationSeconds(path)),
        WaveformCache::CachedWaveform { std::vector<float>(64, 0.6f), 2.0 });
    auto previews = std::shared_ptr<ClipMediaPreviews>(h, &h->previews);
    ClipBlockEnvironment env;
    env.pixelsPerSecond = 100;
    ClipBlockLayout original = ClipBlockLayout::make(music, env);
    original.label = QStringLiteral("Song");
    original.layers.label = true;
    auto draw = [&](ClipMediaChrome& chrome, const ClipBlockLayout& block) {
        QImage image(240, 52, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(10, 4);
        chrome.beginPaint();
        chrome.paintLowerLayers(painter, music, block, nullptr);
        return image;
    };
    for (const Case& c : cases) {
        ClipMediaChrome kept(previews);
        const QImage before = draw(kept, original);
        ASSERT_EQ(draw(kept, original), before) << c.name;
        ClipBlockLayout block = original;
        switch (c.change) {
        case Change::nothing:
            break;
        case Change::renamed:
            block.label = QStringLiteral("Tune");
            break;
        case Change::labelHidden:
            block.layers.label = false;
            break;
        case Change::fillOpacity:
            block.fillOpacity = 0.3;
            break;
        case Change::squareLeadingCorner:
            block.leadingRadius = 0;
            break;
        case Change::labelPadding:
            block.labelPadding = 30;
            break;
        }
        const QImage after = draw(kept, block);
        ClipMediaChrome nothingKept(previews);
        EXPECT_EQ(after, draw(nothingKept, block)) << c.name;
        EXPECT_EQ(after != before, c.looksDifferent) << c.name;
    }
}

} // namespace
} // namespace velotrine
