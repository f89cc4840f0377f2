#include "Features/Editor/Playback/PreviewItemBuilder.h"

#include "Core/Timeline/CompositionTestClips.h"
#include "Core/Utilities/VelotrineError.h"
#include "Support/FakeMediaProbe.h"
#include "Support/InteractionTestEvents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velotrine {
namespace {

using test::makeClip;
using test::screenClip;

class PreviewItemBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(package.isValid());
        recording = package.filePath(QStringLiteral("Media/recording.mov"));
        system = package.filePath(QStringLiteral("Audio/system.m4a"));
        probe.addMovie(recording, 10);
        probe.addSound(system, 10);
        request.videoPath = recording;
        request.audioPath = system;
        request.packageURL = package.path();
        request.timelineDurationSeconds = 10;
        request.soundSettings.clicksEnabled = false;
        request.soundSettings.typingEnabled = false;
        request.clips = { screenClip(0, 10, 0) };
    }

    PreviewPlayerItem build()
    {
        request.audibleClips = request.clips;
        return makePreviewItem(request, probe);
    }

    // The audio tracks playing `path`, in track order.
    static std::vector<const CompositionTrack*> tracksOf(const PreviewPlayerItem& item, const QString& path)
    {
        std::vector<const CompositionTrack*> found;
        for (const CompositionTrack* track : item.composition.tracks(CompositionMediaType::audio)) {
            const auto segments = test::mediaSegments(*track);
            if (!segments.empty() && segments.front().filePath == path)
                found.push_back(track);
        }
        return found;
    }

    static float loudest(const PreviewPlayerItem& item, int trackId)
    {
        float volume = 0;
        if (!item.audioMix)
            return volume;
        if (const AudioMixInputParameters* parameters = item.audioMix->parameters(trackId)) {
            for (const AudioVolumePoint& point : parameters->points())
                volume = std::max({ volume, point.startVolume, point.endVolume });
        }
        return volume;
    }

    QTemporaryDir package;
    QString recording;
    QString system;
    test::FakeMediaProbe probe;
    PreviewItemRequest request;
};

TEST_F(PreviewItemBuilderTest, laysTheLanesAsTheTimelineAsks)
{
    const QString microphone = QDir(package.path()).filePath(QStringLiteral("Audio/Microphone.M4A"));
    const QString narration = QDir(package.path()).filePath(QStringLiteral("Audio/narration.m4a"));
    probe.addSound(microphone, 10);
    probe.addSound(narration, 10);

    struct Case {
        const char* name;
        std::function<void(PreviewItemRequest&)> arrange;
        std::function<void(const PreviewPlayerItem&)> check;
    };
    const Case cases[] = {
        { "without system-audio clips the system lane follows the screen at screenVolume",
            [](PreviewItemRequest& r) { r.screenVolume = 0.5f; },
            [&](const PreviewPlayerItem& item) {
                const auto tracks = tracksOf(item, system);
                ASSERT_EQ(tracks.size(), 1u);
                EXPECT_FLOAT_EQ(loudest(item, tracks[0]->trackId()), 0.5f);
            } },
        { "with system-audio clips the lane plays them at a lane volume of 1",
            [](PreviewItemRequest& r) {
                r.screenVolume = 0.5f;
                r.clips.append(makeClip(TrackKind::systemAudio, ClipKind::systemAudio, 0, 4));
            },
            [&](const PreviewPlayerItem& item) {
                const auto tracks = tracksOf(item, system);
                ASSERT_EQ(tracks.size(), 1u);
                EXPECT_FLOAT_EQ(loudest(item, tracks[0]->trackId()), 1.0f);
                EXPECT_EQ(test::mediaSegments(*tracks[0]).front().source.duration, compositionTicks(4));
            } },
        { "a micVolume of 0.0001 gives no microphone at all",
            [&](PreviewItemRequest& r) {
                r.micVolume = 0.0001f;
                r.microphonePath = microphone;
            },
            [&](const PreviewPlayerItem& item) { EXPECT_TRUE(tracksOf(item, microphone).empty()); } },
        { "microphone clips without media fall back to the microphone file with those clips",
            [&](PreviewItemRequest& r) {
                r.microphonePath = microphone;
                r.micVolume = 0.8f;
                r.clips.append(makeClip(TrackKind::microphone, ClipKind::microphoneAudio, 2, 3, 1));
            },
            [&](const PreviewPlayerItem& item) {
                const auto tracks = tracksOf(item, microphone);
                ASSERT_EQ(tracks.size(), 1u);
                const auto segments = test::mediaSegments(*tracks[0]);
                ASSERT_EQ(segments.size(), 1u);
                EXPECT_EQ(segments[0].source, compositionRange(1, 3));
                EXPECT_FLOAT_EQ(loudest(item, tracks[0]->trackId()), 0.8f);
            } },
        { "without microphone clips microphone.m4a in any case plays whole along the screen",
            [&](PreviewItemRequest& r) { r.microphonePath = microphone; },
            [&](const PreviewPlayerItem& item) { EXPECT_EQ(tracksOf(item, microphone).size(), 1u); } },
        { "without microphone clips another file name gets no lane",
            [&](PreviewItemRequest& r) { r.microphonePath = narration; },
            [&](const PreviewPlayerItem& item) { EXPECT_TRUE(tracksOf(item, narration).empty()); } },
        { "a speed of 1.02 keeps the plain algorithm",
            [](PreviewItemRequest& r) {
                r.clips = { screenClip(0, 5, 0, 1.02) };
                r.clips[0].changesPitch = false;
            },
            [](const PreviewPlayerItem& item) { EXPECT_FALSE(item.usesSpectralTimePitch); } },
        { "a speed of 1.5 that keeps its pitch asks for time-pitch",
            [](PreviewItemRequest& r) {
                r.clips = { screenClip(0, 5, 0, 1.5) };
                r.clips[0].changesPitch = false;
            },
            [](const PreviewPlayerItem& item) { EXPECT_TRUE(item.usesSpectralTimePitch); } },
        { "a speed of 1.5 that changes its pitch does not",
            [](PreviewItemRequest& r) { r.clips = { screenClip(0, 5, 0, 1.5) }; },
            [](const PreviewPlayerItem& item) { EXPECT_FALSE(item.usesSpectralTimePitch); } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SetUp();
        testCase.arrange(request);
        testCase.check(build());
    }
}

TEST_F(PreviewItemBuilderTest, passesAFallbackDurationOnlyAbove50Milliseconds)
{
    // Without screen clips the recording is laid whole, or for the fallback duration.
    request.clips.clear();
    const struct {
        double timeline;
        double laid;
    } cases[] = { { 0.05, 10.0 }, { 0.06, 0.06 }, { 4.0, 4.0 } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.timeline);
        request.timelineDurationSeconds = testCase.timeline;
        const PreviewPlayerItem item = build();
        EXPECT_EQ(item.composition.track(item.screenVideoTrackId)->end(), compositionTicks(testCase.laid));
    }
}

TEST_F(PreviewItemBuilderTest, anItemWithoutLanesHasNoMix)
{
    const QString silent = package.filePath(QStringLiteral("Media/silent.mov"));
    probe.addMovie(silent, 10, false);
    request.videoPath = silent;
    request.audioPath = silent;
    const PreviewPlayerItem item = build();
    EXPECT_FALSE(item.audioMix.has_value());
    EXPECT_TRUE(item.composition.tracks(CompositionMediaType::audio).empty() || !item.hasAudio());
}

TEST_F(PreviewItemBuilderTest, aRecordingWithoutVideoFails)
{
    request.videoPath = system;
    try {
        build();
        FAIL() << "built an item without a picture";
    } catch (const VelotrineError& error) {
        EXPECT_TRUE(error.errorDescription().endsWith(QStringLiteral("Video track unavailable")))
            << error.errorDescription().toStdString();
    }
}

TEST_F(PreviewItemBuilderTest, clickSoundsFollowTheSettingsAndTheirClips)
{
    request.interactions.events = { test::interactionEvent(1.0, InteractionEventKind::click, 10, 10),
        test::interactionEvent(3.0, InteractionEventKind::click, 20, 20) };
    const QString soundtrack = package.filePath(QStringLiteral("Audio/clicks.caf"));
    probe.addSound(soundtrack, 10);
    const TimelineClip early = makeClip(TrackKind::interactionSounds, ClipKind::interactionSound, -0.5, 4, 2, 2);

    struct Case {
        const char* name;
        bool clicks;
        ClickSoundStyle style;
        float volume;
        bool withClip;
        bool expectLane;
    };
    const Case cases[] = {
        { "style none and typing off", true, ClickSoundStyle::none, 1, false, false },
        { "a clickVolume of 0.0001", true, ClickSoundStyle::soft, 0.0001f, false, false },
        { "clicks on, whole soundtrack", true, ClickSoundStyle::soft, 1, false, true },
        { "a clip before 0 reads from 0 at speed 1", true, ClickSoundStyle::soft, 1, true, true },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        request.soundSettings.clicksEnabled = testCase.clicks;
        request.soundSettings.clickStyle = testCase.style;
        request.clickVolume = testCase.volume;
        request.clips = { screenClip(0, 10, 0) };
        if (testCase.withClip)
            request.clips.append(early);
        const PreviewPlayerItem item = build();
        const auto tracks = tracksOf(item, soundtrack);
        ASSERT_EQ(tracks.size(), testCase.expectLane ? 1u : 0u);
        if (testCase.withClip) {
            const auto segments = test::mediaSegments(*tracks[0]);
            ASSERT_FALSE(segments.empty());
            EXPECT_EQ(segments.front().source.start, 0);
            EXPECT_EQ(segments.front().source.duration, segments.front().targetDuration) << "speed 1";
        }
    }
}

// A package whose media list names a soundtrack by an older free name ("clicks-2.caf").
TEST_F(PreviewItemBuilderTest, aTaggedSoundtrackTheMediaListNamesStaysAndPlays)
{
    const QString tagged = package.filePath(QStringLiteral("Audio/clicks-2.caf"));
    ASSERT_TRUE(QDir(package.path()).mkpath(QStringLiteral("Audio")));
    QFile file(tagged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    probe.addSound(tagged, 10);
    probe.addSound(package.filePath(QStringLiteral("Audio/clicks.caf")), 10);
    MediaReference entry;
    entry.id = QUuid::createUuid();
    entry.relativePath = QStringLiteral("Audio/clicks-2.caf");
    request.media = { entry };
    TimelineClip effect = makeClip(TrackKind::soundEffects, ClipKind::soundEffect, 2, 3);
    effect.mediaID = entry.id;
    request.clips.append(effect);
    request.interactions.events = { test::interactionEvent(1.0, InteractionEventKind::click, 10, 10) };
    request.soundSettings.clicksEnabled = true;
    request.soundSettings.clickStyle = ClickSoundStyle::soft;

    const PreviewPlayerItem item = build();
    EXPECT_TRUE(QFileInfo::exists(tagged));
    EXPECT_EQ(tracksOf(item, tagged).size(), 1u);
}

} // namespace
} // namespace velotrine
