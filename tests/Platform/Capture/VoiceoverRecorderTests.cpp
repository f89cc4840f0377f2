#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Capture/VoiceoverPlacement.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Platform/Media/MovieInspector.h"

#include "Core/Utilities/VelotrineError.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace velotrine {
namespace {

TimelineClip microphoneClip(double start, double duration, std::int64_t layer, TrackKind track = TrackKind::microphone)
{
    TimelineClip clip;
    clip.track = track;
    clip.layerIndex = layer;
    clip.start = MediaTime { start };
    clip.duration = MediaTime { duration };
    return clip;
}

TEST(VoiceoverPlacement, aTakeGoesOnLayerZeroUnlessItOverlapsAMicrophoneClip)
{
    const QList<TimelineClip> one { microphoneClip(0, 5, 0) };
    struct Case {
        QList<TimelineClip> clips;
        double start;
        std::int64_t layer;
    };
    const Case cases[] = {
        { {}, 1, 0 },
        { one, 5.0, 0 },
        { one, 4.9995, 0 },
        { one, 4.5, 1 },
        { { microphoneClip(0, 5, 0), microphoneClip(20, 5, 3) }, 4.5, 4 },
        { { microphoneClip(0, 5, 0, TrackKind::music) }, 1, 0 },
        { { microphoneClip(0, std::nan(""), 2) }, 0.5, 0 },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(VoiceoverPlacement::layerIndex(entry.clips, entry.start, 2.0), entry.layer) << entry.start;
}

TEST(VoiceoverPlacement, sanitizedDurationKeepsTheLongestUsableCandidate)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(VoiceoverPlacement::sanitizedDuration({}), 0.2);
    EXPECT_EQ(VoiceoverPlacement::sanitizedDuration({ 0.03 }), 0.2);
    EXPECT_EQ(VoiceoverPlacement::sanitizedDuration({ 0.1 }), 0.2);
    EXPECT_EQ(VoiceoverPlacement::sanitizedDuration({ 0.5 }), 0.5);
    EXPECT_EQ(VoiceoverPlacement::sanitizedDuration({ nan, 3.5 }), 3.5);
    EXPECT_EQ(VoiceoverPlacement::sanitizedDuration({ 2.0, 2.5 }), 2.5);
    EXPECT_EQ(VoiceoverPlacement::sanitizedDuration({ infinity }), 0.2);
}

TEST(VoiceoverPlacement, aTakeIsOneLabelledMicrophoneClipOverTheWholeFile_layeredByItsScope)
{
    const QUuid group = QUuid::createUuid();
    const QList<TimelineClip> scope { microphoneClip(3.0, 2.0, 2) };
    const VoiceoverPlacement::Take take
        = VoiceoverPlacement::take(QStringLiteral("Audio/Generated/tts-mac-a.m4a"), 2.46, 4.0, group, scope);
    EXPECT_FALSE(take.media.id.isNull());
    EXPECT_EQ(take.media.relativePath, QStringLiteral("Audio/Generated/tts-mac-a.m4a"));
    EXPECT_FALSE(take.media.isExternal);
    EXPECT_FALSE(take.media.bookmarkData);
    EXPECT_EQ(take.media.duration, MediaTime(2.46));
    EXPECT_FALSE(take.media.width);
    const TimelineClip& clip = take.clip;
    EXPECT_FALSE(clip.id.isNull());
    EXPECT_EQ(clip.kind, ClipKind::microphoneAudio);
    EXPECT_EQ(clip.track, TrackKind::microphone);
    EXPECT_EQ(clip.layerIndex, 3) << "the scope's Mic clip overlaps 4.0…5.0";
    EXPECT_EQ(clip.mediaID, take.media.id);
    EXPECT_EQ(clip.start, MediaTime(4.0));
    EXPECT_EQ(clip.duration, MediaTime(2.46));
    EXPECT_EQ(clip.sourceIn, MediaTime(0));
    EXPECT_EQ(clip.sourceOut, MediaTime(2.46));
    EXPECT_EQ(clip.label, QStringLiteral("Voiceover"));
    EXPECT_EQ(clip.parentID, group);
    EXPECT_EQ(clip.transform, LayerTransform::identity);
    EXPECT_EQ(clip.look, ClipLook {});
    EXPECT_TRUE(clip.clipsToBounds && clip.autoAnimate && clip.changesPitch);
    EXPECT_FALSE(clip.isReversed || clip.isMuted || clip.isMaskGroup);
    EXPECT_EQ(clip.speed, 1);
    EXPECT_EQ(clip.volume, 1);
    EXPECT_FALSE(clip.textStyle || clip.shapeStyle || clip.linkGroupID);
    EXPECT_TRUE(clip.keyframes.isEmpty());
    EXPECT_EQ(VoiceoverPlacement::take(QStringLiteral("a.m4a"), 1, 8.0, std::nullopt, scope).clip.layerIndex, 0);
}

// Delivers a 48 kHz mono tone in 10 ms buffers from its own thread, like a sound server.
class ToneMicrophone final : public AudioCaptureSource {
public:
    ~ToneMicrophone() override { stop(); }
    AudioCaptureFormat format() const override { return { 48000, 1 }; }
    void start(SampleHandler onSamples, ErrorHandler) override
    {
        m_thread = std::thread([this, onSamples = std::move(onSamples)] {
            std::vector<float> buffer(480);
            qint64 frame = 0;
            while (!m_stop) {
                for (float& sample : buffer)
                    sample = float(0.3 * std::sin(2 * M_PI * 440 * double(frame++) / 48000));
                onSamples(buffer.data(), qsizetype(buffer.size()), 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void stop() override
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
};

// Points TMPDIR at a folder of the test's own, so takes of tests running beside it (in other
// processes, or other checkouts on the machine) never change the count of its temporary takes.
class PrivateTemporaryFolder {
public:
    PrivateTemporaryFolder()
        : m_previous(qgetenv("TMPDIR"))
        , m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", m_folder.path().toLocal8Bit());
    }
    ~PrivateTemporaryFolder()
    {
        if (m_had)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;
    bool isValid() const { return m_folder.isValid() && QDir::tempPath() == QDir(m_folder.path()).absolutePath(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_had;
};

QStringList temporaryTakes()
{
    return QDir(QDir::tempPath()).entryList({ QStringLiteral("velotrine-vo-*.m4a") }, QDir::Files);
}

TEST(VoiceoverRecorder, aTakeLandsInThePackageAndStartingAgainDiscardsTheRunningOne)
{
    const PrivateTemporaryFolder temporary;
    ASSERT_TRUE(temporary.isValid());
    QTemporaryDir package;
    VoiceoverRecorder recorder([] { return std::make_unique<ToneMicrophone>(); });
    EXPECT_FALSE(recorder.stop()); // nothing running: nothing touched
    EXPECT_FALSE(QDir(package.filePath(QStringLiteral("Audio/Generated"))).exists());
    const QStringList before = temporaryTakes();
    const auto began = std::chrono::steady_clock::now();
    recorder.start(package.path(), 2.5);
    recorder.start(package.path(), -3); // the first take is dropped with its file
    EXPECT_EQ(temporaryTakes().size(), before.size() + 1);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(recorder.timelineStart(), 0);
    // Some sound, for the writer to complete the file.
    ASSERT_TRUE(test::waitUntil([&] { return recorder.recordedSeconds() >= 0.02; }));
    const std::optional<VoiceoverTake> quick = recorder.stop();
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ASSERT_TRUE(quick);
    // A take shorter than 0.2 s counts as 0.2 s; a loaded machine may have run this one longer.
    if (ran < 0.2)
        EXPECT_EQ(quick->duration, 0.2);
    else
        EXPECT_TRUE(quick->duration >= 0.2 && quick->duration <= ran + 0.05) << quick->duration << " of " << ran;
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.recordedSeconds(), 0);

    recorder.start(package.path(), 4);
    ASSERT_TRUE(test::waitUntil([&] { return recorder.recordedSeconds() >= 0.6; }));
    const std::optional<VoiceoverTake> take = recorder.stop();
    ASSERT_TRUE(take);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Audio/Generated/voiceover-[0-9A-F-]{36}\\.m4a$"))
                    .match(take->url)
                    .hasMatch())
        << take->url.toStdString();
    EXPECT_EQ(take->timelineStart, 4);
    EXPECT_GE(take->duration, 0.6);
    const auto file = test::inspectMovie(take->url);
    ASSERT_TRUE(file && file->audio);
    EXPECT_EQ(file->audio->codecName, "aac");
    EXPECT_EQ(file->audio->sampleRate, 48000);
    EXPECT_EQ(file->audio->channels, 1);
    EXPECT_EQ(temporaryTakes(), before);
}

TEST(VoiceoverRecorder, aTakeThatCannotMoveIntoThePackage_staysOnDisk_andStopSaysWhyAndWhere)
{
    const PrivateTemporaryFolder temporary;
    ASSERT_TRUE(temporary.isValid());
    QTemporaryDir package;
    // A file where the take's folder should be: nothing can be made below it.
    test::writeFileBytes(package.filePath(QStringLiteral("Audio/Generated")), "in the way");
    VoiceoverRecorder recorder([] { return std::make_unique<ToneMicrophone>(); });
    recorder.start(package.path(), 1);
    const QStringList recording = temporaryTakes();
    ASSERT_EQ(recording.size(), 1);
    // Some sound must have arrived for the writer to complete the file.
    ASSERT_TRUE(
        test::waitUntil([&] { return QFileInfo(QDir(QDir::tempPath()).filePath(recording.first())).size() > 0; }));
    std::optional<VoiceoverMoveFailure> failure = VoiceoverMoveFailure { QStringLiteral("stale"), QString() };
    EXPECT_FALSE(recorder.stop(&failure));
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->reason.contains(QStringLiteral("Audio/Generated"))) << failure->reason.toStdString();
    EXPECT_EQ(QFileInfo(failure->keptPath).fileName(), recording.first());
    EXPECT_GT(QFileInfo(failure->keptPath).size(), 0) << "the recording is kept";
    EXPECT_EQ(test::readFileBytes(package.filePath(QStringLiteral("Audio/Generated"))), "in the way");

    // Nothing recording: no take and no failure.
    EXPECT_FALSE(recorder.stop(&failure));
    EXPECT_FALSE(failure);
}

TEST(VoiceoverRecorder, cancelDeletesTheTakeAndKeepsItsTimelineStart)
{
    const PrivateTemporaryFolder temporary;
    ASSERT_TRUE(temporary.isValid());
    QTemporaryDir package;
    VoiceoverRecorder recorder([] { return std::make_unique<ToneMicrophone>(); });
    const QStringList before = temporaryTakes();
    recorder.start(package.path(), 7);
    recorder.cancel();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.startedAt());
    EXPECT_EQ(recorder.timelineStart(), 7);
    EXPECT_EQ(temporaryTakes(), before);
    EXPECT_FALSE(recorder.stop());
}

TEST(VoiceoverRecorder, aMicrophoneThatCannotOpenFailsTheStart)
{
    VoiceoverRecorder recorder([]() -> std::unique_ptr<AudioCaptureSource> {
        throw SystemError(SystemError::pulseAudioDomain, 6, QStringLiteral("Connection refused"));
    });
    EXPECT_THROW(recorder.start(QDir::tempPath(), 0), SystemError);
    EXPECT_FALSE(recorder.isRecording());
}

// Delivers `seconds` of a tone as fast as it can, then nothing, and says when it is through.
// From `brokenFrom` seconds on one buffer holds a NaN, which the AAC encoder refuses: the
// writer fails there, after the packets before it.
class BurstMicrophone final : public AudioCaptureSource {
public:
    BurstMicrophone(double seconds, std::atomic<bool>& done, double brokenFrom = -1)
        : m_seconds(seconds)
        , m_brokenFrom(brokenFrom)
        , m_done(done)
    {
    }
    ~BurstMicrophone() override { stop(); }
    AudioCaptureFormat format() const override { return { 48000, 1 }; }
    void start(SampleHandler onSamples, ErrorHandler) override
    {
        m_thread = std::thread([this, onSamples = std::move(onSamples)] {
            std::vector<float> buffer(480);
            for (qint64 frame = 0; frame < qint64(m_seconds * 48000) && !m_stop; frame += 480) {
                for (qsizetype i = 0; i < qsizetype(buffer.size()); ++i)
                    buffer[size_t(i)] = float(0.3 * std::sin(2 * M_PI * 440 * double(frame + i) / 48000));
                if (m_brokenFrom >= 0 && frame == qint64(m_brokenFrom * 48000) / 480 * 480)
                    buffer[100] = std::numeric_limits<float>::quiet_NaN();
                onSamples(buffer.data(), qsizetype(buffer.size()), 0);
            }
            m_done = true;
        });
    }
    void stop() override
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    double m_seconds;
    double m_brokenFrom;
    std::atomic<bool>& m_done;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
};

TEST(VoiceoverRecorder, aTakeWhoseWriterFailedIsDeletedAndNotReturned)
{
    const PrivateTemporaryFolder temporary;
    ASSERT_TRUE(temporary.isValid());
    QTemporaryDir package;
    ASSERT_TRUE(QDir(package.path()).mkpath(QStringLiteral("Audio/Generated")));
    std::atomic<bool> delivered { false };
    VoiceoverRecorder recorder([&] { return std::make_unique<BurstMicrophone>(3.0, delivered, 1.0); });
    const QStringList before = temporaryTakes();
    recorder.start(package.path(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return delivered.load(); }));
    EXPECT_FALSE(recorder.stop());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(
        QDir(package.filePath(QStringLiteral("Audio/Generated"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(temporaryTakes(), before);

    // The same take without the broken buffer lands whole.
    std::atomic<bool> unused { false };
    VoiceoverRecorder next([&] { return std::make_unique<BurstMicrophone>(0.5, unused); });
    next.start(package.path(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return unused.load(); }));
    const std::optional<VoiceoverTake> take = next.stop();
    ASSERT_TRUE(take);
    const auto file = test::inspectMovie(take->url);
    ASSERT_TRUE(file && file->audio);
    EXPECT_NEAR(file->audio->durationSeconds, 0.5, 0.1);
}

TEST(VoiceoverRecorder, aTakeFromTheSoundServersMicrophoneLastsAsLongAsItRan)
{
    test::PulseTestServer sound;
    if (!sound.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    QTemporaryDir package;
    VoiceoverRecorder recorder;
    const auto started = std::chrono::steady_clock::now();
    recorder.start(package.path(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return recorder.recordedSeconds() >= 1; }));
    // A loaded machine may stop later: the take is held to the time it ran.
    const double ranSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::optional<VoiceoverTake> take = recorder.stop();
    ASSERT_TRUE(take);
    const auto file = test::inspectMovie(take->url);
    ASSERT_TRUE(file && file->audio);
    EXPECT_EQ(file->audio->sampleRate, 48000);
    EXPECT_EQ(file->audio->channels, 1);
    EXPECT_NEAR(file->audio->durationSeconds, ranSeconds, 0.25);
    EXPECT_NEAR(take->duration, ranSeconds, 0.25);
}

} // namespace
} // namespace velotrine
