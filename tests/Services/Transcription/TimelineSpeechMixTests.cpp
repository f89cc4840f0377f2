#include "Services/Transcription/TimelineSpeechMix.h"

#include "../../Core/Timeline/TimelineTestClips.h"
#include "Core/Utilities/VelotrineError.h"
#include "Services/Transcription/TranscriptionAudio.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"
#include "TranscriptionTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace velotrine {
namespace {

// The samples of a mix: mono float after the 44-byte header our writer gives.
std::vector<float> samplesOf(const QString& path)
{
    const QByteArray bytes = test::readFileBytes(path);
    std::vector<float> samples(std::size_t(std::max<qsizetype>(0, (bytes.size() - 44) / 4)));
    std::memcpy(samples.data(), bytes.constData() + 44, samples.size() * sizeof(float));
    return samples;
}

double rms(const std::vector<float>& samples, double from, double to)
{
    const auto first = std::size_t(from * TimelineSpeechMix::kSampleRate);
    const auto last = std::min(samples.size(), std::size_t(to * TimelineSpeechMix::kSampleRate));
    double sum = 0;
    for (std::size_t i = first; i < last; ++i)
        sum += double(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / double(last - first)) : 0;
}

double burst(double seconds) { return seconds >= 1.0 && seconds < 2.0 ? 1.0 : 0.0; }

class TimelineSpeechMixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(file(QStringLiteral("Audio/Imported")));
        test::writeTone(file(QStringLiteral("Audio/microphone.wav")), 6, TestPatternAudio::pcm, burst);
        test::writeTone(file(QStringLiteral("Audio/Imported/music.wav")), 1);
        m_project.media = { media(1, QStringLiteral("Audio/microphone.wav")),
            media(2, QStringLiteral("Audio/Imported/music.wav")) };
        m_project.timeline.clips = { clip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 6, 1),
            clip(TrackKind::music, ClipKind::music, 4, 1, 2), clip(TrackKind::music, ClipKind::music, 2.5, 1, 2, 1) };
        m_project.timeline.hiddenLanes.append(m_project.timeline.clips.last().lane().id());
    }
    QString package() const { return m_dir.filePath(QStringLiteral("Mix.zephyrcut")); }
    QString file(const QString& relative) const { return QDir(package()).filePath(relative); }
    static MediaReference media(int n, const QString& path)
    {
        MediaReference reference;
        reference.id = QUuid(QStringLiteral("00000000-0000-4000-8000-00000000000%1").arg(n));
        reference.relativePath = path;
        return reference;
    }
    static TimelineClip clip(
        TrackKind track, ClipKind kind, double start, double duration, int mediaNumber, int layer = 0)
    {
        static int made = 0;
        TimelineClip value = test::timelineClip(++made, track, start, duration, layer, kind);
        value.mediaID = media(mediaNumber, {}).id;
        return value;
    }

    test::PrivateTemporaryFolder m_temporary;
    QTemporaryDir m_dir;
    VelotrineProject m_project;
};

TEST_F(TimelineSpeechMixTest, mixesTheAudibleLanesIntoAMono24kFloatWav)
{
    const QString path = TimelineSpeechMix::mixEditedTimelineAudio(m_project, package());
    static const QRegularExpression name(QStringLiteral(R"(^velotrine-timeline-[0-9A-F-]{36}-[0-9A-F-]{36}\.wav$)"));
    EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(m_temporary.path()).absoluteFilePath());

    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("stream=codec_name,sample_rate,channels"), QStringLiteral("-of"),
            QStringLiteral("default=noprint_wrappers=1"), path });
    ASSERT_TRUE(ffprobe.waitForFinished(60000));
    const QString probed = QString::fromUtf8(ffprobe.readAllStandardOutput());
    EXPECT_TRUE(probed.contains(u"codec_name=pcm_f32le")) << probed.toStdString();
    EXPECT_TRUE(probed.contains(u"sample_rate=24000")) << probed.toStdString();
    EXPECT_TRUE(probed.contains(u"channels=1")) << probed.toStdString();

    const std::vector<float> samples = samplesOf(path);
    EXPECT_NEAR(double(samples.size()) / TimelineSpeechMix::kSampleRate, 6.0, 8192.0 / 48000);
    const double loud = rms(samples, 1.1, 1.9);
    EXPECT_GT(loud, 0.05);
    EXPECT_GT(rms(samples, 4.1, 4.9), 0.05);
    for (const auto& [from, to] : { std::pair { 0.1, 0.9 }, { 2.1, 3.9 }, { 5.1, 5.9 } })
        EXPECT_LT(rms(samples, from, to), loud * 0.02) << from << "-" << to << " s is quiet (the hidden lane too)";
    QFile::remove(path);

    m_project.timeline.hiddenTracks.append(TrackKind::microphone);
    const QString withoutVoice = TimelineSpeechMix::mixEditedTimelineAudio(m_project, package());
    EXPECT_LT(rms(samplesOf(withoutVoice), 1.1, 1.9), loud * 0.02);
    QFile::remove(withoutVoice);
}

TEST_F(TimelineSpeechMixTest, shortTimelineIsAQuarterSecond_andNothingToMixWritesNothing)
{
    m_project.timeline.clips = { clip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 0.1, 1) };
    const QString shortMix = TimelineSpeechMix::mixEditedTimelineAudio(m_project, package());
    EXPECT_NEAR(double(samplesOf(shortMix).size()) / TimelineSpeechMix::kSampleRate, 0.25, 8192.0 / 48000);
    QFile::remove(shortMix);

    struct Case {
        const char* name;
        std::function<void(VelotrineProject&)> change;
        QString message;
    };
    const Case cases[] = {
        { "every clip muted",
            [](VelotrineProject& project) {
                project.media.clear();
                for (TimelineClip& clip : project.timeline.clips)
                    clip.isMuted = true;
            },
            QStringLiteral(
                "No speech on the timeline. Add a voice track, or transcribe Voiceover / Microphone instead.") },
        { "speech whose file is missing",
            [this](VelotrineProject&) { QFile::remove(file(QStringLiteral("Audio/microphone.wav"))); },
            QStringLiteral("Could not mix speech from the edited timeline.") },
    };
    for (const Case& c : cases) {
        VelotrineProject project = m_project;
        c.change(project);
        try {
            TimelineSpeechMix::mixEditedTimelineAudio(project, package());
            ADD_FAILURE() << c.name << ": mixed";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.errorDescription(), c.message) << c.name;
        }
        EXPECT_TRUE(m_temporary.leftovers().isEmpty()) << c.name;
    }
}

TEST_F(TimelineSpeechMixTest, clipLongerThanItsFilePlaysFromItsStart)
{
    // 1 s of tone, its clip from 2 s and 1.5 s long.
    m_project.timeline.clips = { clip(TrackKind::microphone, ClipKind::microphoneAudio, 2, 1.5, 2) };
    const QString path = TimelineSpeechMix::mixEditedTimelineAudio(m_project, package());
    const std::vector<float> samples = samplesOf(path);
    EXPECT_LT(rms(samples, 0.1, 1.9), 0.01);
    EXPECT_GT(rms(samples, 2.1, 2.9), 0.05);
    QFile::remove(path);
}

TEST_F(TimelineSpeechMixTest, cancelLeavesNoFile)
{
    std::stop_source stop;
    stop.request_stop();
    try {
        TimelineSpeechMix::mixEditedTimelineAudio(m_project, package(), stop.get_token());
        ADD_FAILURE() << "not cancelled";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Cancelled."));
    }
    EXPECT_TRUE(m_temporary.leftovers().isEmpty());
}

constexpr const char* kHeldMixFolder = "VELOTRINE_HELD_MIX_FOLDER";

// Run by the test below in a process of its own: mixes into the folder it is given, says where,
// and holds the mix until its standard input closes.
TEST_F(TimelineSpeechMixTest, aMixHeldByAProcessOfItsOwn)
{
    if (!qEnvironmentVariableIsSet(kHeldMixFolder))
        GTEST_SKIP() << "runs in a process of its own, from aKilledRunsMixIsRemovedByTheNextRun_aRunningOnesIsKept";
    const test::ScopedEnvironment folder("TMPDIR", qgetenv(kHeldMixFolder));
    const TranscriptionAudio::RemovedAtExit mix(TimelineSpeechMix::mixEditedTimelineAudio(m_project, package()));
    std::printf("mix %s\n", qPrintable(mix.path));
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) { }
}

TEST_F(TimelineSpeechMixTest, aKilledRunsMixIsRemovedByTheNextRun_aRunningOnesIsKept)
{
    const auto start = [&](QProcess& child) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kHeldMixFolder), m_temporary.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=TimelineSpeechMixTest.aMixHeldByAProcessOfItsOwn") });
        QString path;
        const bool said = test::waitUntil(
            [&] {
                child.waitForReadyRead(100);
                while (child.canReadLine()) {
                    const QString line = QString::fromLocal8Bit(child.readLine()).trimmed();
                    if (line.startsWith(QStringLiteral("mix ")))
                        path = line.mid(4);
                }
                return !path.isEmpty() || child.state() == QProcess::NotRunning;
            },
            120'000);
        EXPECT_TRUE(said && !path.isEmpty()) << child.readAll().constData();
        return path;
    };
    QProcess killed;
    QProcess running;
    const QString killedMix = start(killed);
    const QString runningMix = start(running);
    ASSERT_TRUE(QFileInfo::exists(killedMix) && QFileInfo::exists(runningMix));
    ASSERT_EQ(::kill(pid_t(killed.processId()), SIGKILL), 0);
    ASSERT_TRUE(killed.waitForFinished(60'000));
    ASSERT_TRUE(QFileInfo::exists(killedMix)) << "a killed run cannot remove its own mix";

    const TranscriptionAudio::RemovedAtExit next(TimelineSpeechMix::mixEditedTimelineAudio(m_project, package()));
    EXPECT_FALSE(QFileInfo::exists(killedMix));
    EXPECT_TRUE(QFileInfo::exists(runningMix));
    const QStringList locks
        = QDir(m_temporary.path()).entryList({ QStringLiteral(".velotrine-run-*") }, QDir::Files | QDir::Hidden);
    EXPECT_EQ(locks.size(), 2) << "this run's and the running one's: " << locks.join(u' ').toStdString();
    QStringList left { QFileInfo(next.path).fileName(), QFileInfo(runningMix).fileName() };
    left.sort();
    EXPECT_EQ(m_temporary.leftovers(), left);

    running.closeWriteChannel();
    ASSERT_TRUE(running.waitForFinished(60'000));
    EXPECT_EQ(running.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(runningMix)) << "a run that ends removes its own";
}

} // namespace
} // namespace velotrine
