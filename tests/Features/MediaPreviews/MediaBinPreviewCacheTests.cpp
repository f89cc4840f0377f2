#include "Features/MediaPreviews/MediaBinPreviewCache.h"

#include "Core/Media/EditProxyPaths.h"
#include "Core/Utilities/Uuid.h"
#include "Features/MediaPreviews/FakeMediaBinServices.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace velotrine;
using Preview = MediaBinPreviewCache::Preview;
using Detail = MediaBinPreviewCache::Detail;

namespace {

class MediaBinPreviewCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    // An empty file at the package path (the fakes never read it).
    MediaReference present(const QString& relativePath, std::optional<double> duration = std::nullopt)
    {
        const QString path = root.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::writeFileBytes(path, "x");
        return test::mediaItem(relativePath, duration);
    }
    // The fakes answer on this thread, so the cache is done once the loop has nothing left.
    void settle() { ASSERT_TRUE(test::runUntilIdle()); }

    QTemporaryDir root;
    test::FakeMediaBinServices fakes;
    MediaBinPreviewCache cache { fakes.services() };
};

TEST_F(MediaBinPreviewCacheTest, queue_runsTwoLoadsAndFailsUnloadableItemsInPlace)
{
    fakes.image.hold = true;
    const MediaReference a = present("a.png");
    const MediaReference b = present("b.png");
    const MediaReference notes = present("notes.txt");
    const MediaReference missing = test::mediaItem("gone.png");
    const MediaReference c = present("c.png");
    for (const MediaReference& m : { a, b, notes, missing, c })
        cache.ensure(m, root.path());
    cache.ensure(c, root.path()); // already queued
    EXPECT_EQ(cache.inflight(), (QSet<QUuid> { a.id, b.id }));
    EXPECT_EQ(cache.queuedIDs(), (QList<QUuid> { notes.id, missing.id, c.id }));

    fakes.image.release(0);
    settle();
    EXPECT_EQ(cache.preview(a.id)->kind, Preview::Kind::image);
    EXPECT_EQ(cache.preview(notes.id), Preview::failed());
    EXPECT_EQ(cache.preview(missing.id), Preview::failed());
    EXPECT_EQ(cache.inflight(), (QSet<QUuid> { b.id, c.id }));
    EXPECT_TRUE(cache.queuedIDs().isEmpty());
    EXPECT_EQ(fakes.image.calls.size(), 3u);
}

TEST_F(MediaBinPreviewCacheTest, failedAtOnce_isSignalledOnTheNextTurnAndNotRetriedUntilInvalidated)
{
    fakes.image.answer = [](const auto&) { return QImage(); }; // unreadable
    const MediaReference notes = present("notes.txt");
    const MediaReference broken = present("broken.png");
    QSignalSpy changed(&cache, &MediaBinPreviewCache::previewsChanged);
    cache.ensure(notes, root.path());
    EXPECT_EQ(cache.preview(notes.id), Preview::failed());
    EXPECT_EQ(changed.count(), 0); // a paint that asked is not painted from inside itself
    settle();
    EXPECT_EQ(changed.count(), 1);

    cache.ensure(broken, root.path());
    cache.ensure(broken, root.path());
    cache.ensure(notes, root.path());
    EXPECT_EQ(cache.preview(broken.id), Preview::failed());
    EXPECT_EQ(fakes.image.calls.size(), 1u);

    cache.invalidateAll();
    EXPECT_FALSE(cache.preview(broken.id));
    cache.ensure(broken, root.path());
    EXPECT_EQ(fakes.image.calls.size(), 2u);
}

TEST_F(MediaBinPreviewCacheTest, invalidateAll_dropsRunningLoadsAndFreesTheirSlotsAtOnce)
{
    fakes.tracks.hold = true;
    fakes.generator.hold = true;
    const MediaReference first = present("one.mov", 4);
    const MediaReference second = present("two.mov", 4);
    const MediaReference third = present("three.mov", 4);
    cache.ensure(first, root.path());
    cache.ensure(second, root.path());
    ASSERT_EQ(cache.inflight().size(), 2);

    cache.invalidateAll();
    EXPECT_TRUE(cache.inflight().isEmpty());
    EXPECT_EQ(cache.generation(), 1);
    cache.ensure(third, root.path());
    EXPECT_EQ(cache.inflight(), QSet<QUuid> { third.id });

    fakes.tracks.releaseAll();
    fakes.generator.releaseAll();
    settle();
    for (const MediaReference& stale : { first, second }) {
        EXPECT_FALSE(cache.preview(stale.id));
        EXPECT_FALSE(cache.detail(stale.id));
        EXPECT_FALSE(cache.preferredVideoURL(stale.id));
    }
    EXPECT_EQ(cache.preview(third.id)->kind, Preview::Kind::image);
    EXPECT_EQ(cache.preferredVideoURL(third.id), root.filePath("three.mov"));
    EXPECT_TRUE(cache.inflight().isEmpty());
}

TEST_F(MediaBinPreviewCacheTest, video_describedByItsDurationAndGrabbedAtTheThumbnailTime)
{
    struct Case {
        std::optional<double> duration;
        double described;
        double grabbedAt;
    };
    for (const Case& c : { Case { std::nullopt, 1.0, 0.12 }, Case { 10.0, 10.0, 1.2 }, Case { 0.3, 0.3, 0.05 } }) {
        SCOPED_TRACE(c.described);
        const MediaReference video = present("clip.mp4", c.duration);
        fakes.generator.calls.clear();
        cache.ensure(video, root.path());
        settle();
        ASSERT_EQ(fakes.generator.calls.size(), 1u);
        EXPECT_DOUBLE_EQ(fakes.generator.calls[0].seconds, c.grabbedAt);
        EXPECT_EQ(fakes.generator.calls[0].maxPixel, 96);
        EXPECT_DOUBLE_EQ(cache.detail(video.id)->duration, c.described);
        EXPECT_TRUE(cache.detail(video.id)->hasEmbeddedAudio);
        EXPECT_EQ(cache.detail(video.id)->audioWaveform.size(), 256u);
    }
}

TEST_F(MediaBinPreviewCacheTest, video_soundAndGrabFailures)
{
    struct Case {
        const char* name;
        int tracks;
        bool waveformFails;
        bool generatorFails;
        bool readerFails;
        bool hasSound;
        Preview::Kind preview;
    };
    const Case cases[] = {
        { "silent", 0, false, false, false, false, Preview::Kind::image },
        { "probe fails", 0, false, false, false, false, Preview::Kind::image },
        { "levels fail", 1, true, false, false, false, Preview::Kind::image },
        { "reader serves", 1, false, true, false, true, Preview::Kind::image },
        { "both grabs fail", 1, false, true, true, true, Preview::Kind::failed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeMediaBinServices local;
        local.tracks.answer = [&](const auto&) { return c.tracks; };
        if (c.waveformFails)
            local.waveform.answer = [](const auto&) { return std::optional<WaveformGenerator::Waveform>(); };
        if (c.generatorFails)
            local.generator.answer = [](const auto&) { return QImage(); };
        if (c.readerFails)
            local.reader.answer = [](const auto&) { return QImage(); };
        MediaBinPreviewCache own(local.services());
        const MediaReference video = present("v.mov", 5);
        own.ensure(video, root.path());
        settle();
        EXPECT_EQ(own.preview(video.id)->kind, c.preview);
        ASSERT_TRUE(own.detail(video.id));
        EXPECT_EQ(own.detail(video.id)->hasEmbeddedAudio, c.hasSound);
        if (!c.hasSound) {
            EXPECT_EQ(*own.detail(video.id), (Detail { 5, false, {} }));
        }
        EXPECT_EQ(local.reader.calls.size(), c.generatorFails ? 1u : 0u);
    }
}

TEST_F(MediaBinPreviewCacheTest, audio_levelsRescaledByTheirPeak)
{
    struct Case {
        const char* name;
        std::optional<std::vector<float>> levels;
        std::optional<std::vector<float>> stored; // none: failed, no details
    };
    const Case cases[] = {
        { "peak 0.5", std::vector<float> { 0.1f, 0.5f, 0.25f }, std::vector<float> { 0.2f, 1.0f, 0.5f } },
        { "quiet", std::vector<float> { 0.00005f, 0.00001f }, std::vector<float> { 0.00005f, 0.00001f } },
        { "unreadable", std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.waveform.answer = [&](const auto&) {
            return c.levels ? std::optional(WaveformGenerator::Waveform { *c.levels, 2.5 }) : std::nullopt;
        };
        const MediaReference sound = present("Audio/tone.wav");
        cache.ensure(sound, root.path());
        settle();
        if (!c.stored) {
            EXPECT_EQ(cache.preview(sound.id), Preview::failed());
            EXPECT_FALSE(cache.detail(sound.id));
            continue;
        }
        EXPECT_EQ(cache.preview(sound.id), Preview::waveform(*c.stored));
        EXPECT_EQ(*cache.detail(sound.id), (Detail { 2.5, true, *c.stored }));
    }
    EXPECT_EQ(fakes.tracks.calls.size(), 0u);
}

TEST_F(MediaBinPreviewCacheTest, scrubKeys_quantiseToQuarterSeconds)
{
    const QUuid id = QUuid::createUuid();
    const QString prefix = uuidString(id) + u'|';
    EXPECT_EQ(MediaBinPreviewCache::scrubKey(id, 1.12), prefix + "1.0");
    EXPECT_EQ(MediaBinPreviewCache::scrubKey(id, 1.13), prefix + "1.25");
    EXPECT_EQ(MediaBinPreviewCache::scrubKey(id, 1.125), prefix + "1.25");
}

TEST_F(MediaBinPreviewCacheTest, scrub_onlyForVideosWhoseFileIsThere)
{
    for (const MediaReference& m : { present("a.wav"), present("p.png"), test::mediaItem("gone.mov") }) {
        cache.ensureScrubFrame(m, root.path(), 1);
        EXPECT_TRUE(cache.scrubInflight().isEmpty()) << m.relativePath.toStdString();
    }
    settle();
    EXPECT_EQ(fakes.scrubGenerator.calls.size(), 0u);
    EXPECT_EQ(cache.scrubFrameCount(), 0u);

    const MediaReference video = present("v.mov", 4);
    cache.ensureScrubFrame(video, root.path(), 1.1);
    settle();
    EXPECT_EQ(fakes.scrubGenerator.calls.at(0).seconds, 1.0);
    EXPECT_EQ(fakes.scrubGenerator.calls.at(0).maxPixel, 160);
    EXPECT_EQ(cache.scrubFrame(video.id, 0.9).width(), 160);
    EXPECT_TRUE(cache.scrubInflight().isEmpty());
}

TEST_F(MediaBinPreviewCacheTest, scrub_failedGrabFreesItsKey)
{
    fakes.scrubGenerator.answer = [](const auto&) { return QImage(); };
    fakes.scrubReader.answer = [](const auto&) { return QImage(); };
    const MediaReference video = present("v.mov", 4);
    cache.ensureScrubFrame(video, root.path(), 2);
    settle();
    EXPECT_TRUE(cache.scrubInflight().isEmpty());
    EXPECT_TRUE(cache.scrubFrame(video.id, 2).isNull());
    EXPECT_EQ(fakes.scrubReader.calls.size(), 1u);
    cache.ensureScrubFrame(video, root.path(), 2);
    settle();
    EXPECT_EQ(fakes.scrubGenerator.calls.size(), 2u);
}

TEST_F(MediaBinPreviewCacheTest, scrub_aBurstDecodesTheRunningAndTheLastFrameOnly)
{
    fakes.scrubGenerator.hold = true;
    const MediaReference video = present("v.mov", 20);
    cache.ensureScrubFrame(video, root.path(), 0);
    for (int i = 1; i <= 40; ++i)
        cache.ensureScrubFrame(video, root.path(), i * 0.25);
    EXPECT_EQ(cache.scrubInflight().size(), 2); // the running grab and the last request
    fakes.scrubGenerator.release(0);
    settle();
    ASSERT_EQ(fakes.scrubGenerator.calls.size(), 2u);
    EXPECT_EQ(fakes.scrubGenerator.calls[1].seconds, 10.0);
    fakes.scrubGenerator.release(1);
    settle();
    EXPECT_FALSE(cache.scrubFrame(video.id, 10).isNull());
    EXPECT_TRUE(cache.scrubInflight().isEmpty());
    // A replaced request may be asked for again.
    cache.ensureScrubFrame(video, root.path(), 5);
    EXPECT_EQ(fakes.scrubGenerator.calls.size(), 3u);
}

TEST_F(MediaBinPreviewCacheTest, scrub_framesAreBoundedAndGrabbedAgainAfterEviction)
{
    fakes.scrubGenerator.answer = [](const auto&) {
        QImage big(1024, 1024, QImage::Format_ARGB32_Premultiplied); // 4 MiB
        big.fill(Qt::red);
        return big;
    };
    const MediaReference video = present("v.mov", 60);
    for (int i = 0; i < 40; ++i) {
        cache.ensureScrubFrame(video, root.path(), i);
        settle();
    }
    EXPECT_LE(cache.scrubFrameBytes(), MediaBinPreviewCache::kScrubByteLimit);
    EXPECT_TRUE(cache.scrubFrame(video.id, 0).isNull());
    const std::size_t before = fakes.scrubGenerator.calls.size();
    cache.ensureScrubFrame(video, root.path(), 0);
    settle();
    EXPECT_EQ(fakes.scrubGenerator.calls.size(), before + 1);
}

TEST_F(MediaBinPreviewCacheTest, importedVideo_usesItsSourceAndAsksForTheProxyOncePerGeneration)
{
    const MediaReference video = present("Media/Imported/My clip.mov", 4);
    present(EditProxyPaths::importedProxyRelativePath(video.relativePath, 720));
    const QString source = root.filePath(video.relativePath);
    cache.ensure(video, root.path());
    for (double t : { 0.0, 1.0, 2.0 }) {
        cache.ensureScrubFrame(video, root.path(), t);
        settle();
    }
    EXPECT_EQ(cache.preferredVideoURL(video.id), source);
    EXPECT_EQ(fakes.generator.calls.at(0).path, source);
    for (const auto& call : fakes.scrubGenerator.calls)
        EXPECT_EQ(call.path, source);
    ASSERT_EQ(fakes.proxies.size(), 1u);
    EXPECT_EQ(fakes.proxies[0], std::pair(root.path(), video.relativePath));

    cache.invalidateAll();
    cache.ensure(video, root.path());
    settle();
    EXPECT_EQ(fakes.proxies.size(), 2u);
    // Media outside the imported folders has no proxy.
    cache.ensure(present("Media/Recorded/take.mov", 2), root.path());
    settle();
    EXPECT_EQ(fakes.proxies.size(), 2u);
}

TEST_F(MediaBinPreviewCacheTest, pathsLeavingTheRoot_failAndOpenNothing)
{
    QTemporaryDir outside;
    test::writeFileBytes(outside.filePath("outside.mov"), "x");
    QDir(root.path()).mkpath("inner");
    const QString inner = root.filePath("inner");
    const QString escape = "../" + QFileInfo(outside.path()).fileName() + "/outside.mov";
    for (const QString& path : { QString("../outside.mov"), QString("/etc/hosts"), escape }) {
        const MediaReference m = test::mediaItem(path, 3);
        cache.ensure(m, inner);
        cache.ensureScrubFrame(m, inner, 1);
        settle();
        EXPECT_EQ(cache.preview(m.id), Preview::failed()) << path.toStdString();
    }
    EXPECT_TRUE(cache.scrubInflight().isEmpty());
    EXPECT_EQ(cache.scrubFrameCount(), 0u);
    EXPECT_TRUE(fakes.opened.isEmpty()) << fakes.opened.join(", ").toStdString();
    EXPECT_TRUE(fakes.proxies.empty());
}

// The media engine behind the cache, on generated files.
class MediaBinPreviewCacheMediaTest : public MediaBinPreviewCacheTest {
protected:
    MediaBinPreviewCache real;
};

TEST_F(MediaBinPreviewCacheMediaTest, aLargePhotoDecodesScaledAndAPhoneVideoComesUpright)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    QImageWriter writer(root.filePath("photo.jpg"));
    ASSERT_TRUE(writer.write(photo));
    TestPatternOptions options;
    options.durationSeconds = 1;
    options.size = QSize(320, 180);
    options.rotationDegrees = 90;
    writeTestPattern(root.filePath("phone.mp4"), options);

    const MediaReference still = test::mediaItem("photo.jpg");
    const MediaReference phone = test::mediaItem("phone.mp4", 1);
    real.ensure(still, root.path());
    real.ensure(phone, root.path());
    ASSERT_TRUE(test::waitUntil([&] { return real.previews().size() == 2; }, 30000));
    EXPECT_EQ(real.preview(still.id)->image.size(), QSize(96, 64));
    const QImage frame = real.preview(phone.id)->image;
    ASSERT_FALSE(frame.isNull());
    EXPECT_LT(frame.width(), frame.height());
    EXPECT_FALSE(real.detail(phone.id)->hasEmbeddedAudio);
}

TEST_F(MediaBinPreviewCacheMediaTest, theFirstRequestMakesTheImportedProxy)
{
    TestPatternOptions options;
    options.durationSeconds = 1;
    options.size = QSize(1280, 720);
    const MediaReference video = test::mediaItem("Media/Imported/My clip.mov", 1);
    QDir(root.path()).mkpath("Media/Imported");
    writeTestPattern(root.filePath(video.relativePath), options);
    real.ensure(video, root.path());
    for (double t : { 0.0, 0.25, 0.5 })
        real.ensureScrubFrame(video, root.path(), t);
    const QString proxy = root.filePath("Proxies/Imported/Media__Imported__My_clip.mov_720.mov");
    EXPECT_TRUE(test::waitUntil([&] { return QFileInfo::exists(proxy); }, 60000));
    EXPECT_TRUE(test::waitUntil([&] { return real.preview(video.id).has_value(); }, 30000));
    EXPECT_EQ(real.preferredVideoURL(video.id), root.filePath(video.relativePath));
}

} // namespace
