#include "Services/Transcription/TranscriptionAudio.h"

#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Services/Transcription/TemporaryRunLock.h"
#include "Services/Transcription/TimelineSpeechMix.h"
#include "Support/FolderEntries.h"
#include "Support/TestSupport.h"
#include "TranscriptionTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velotrine {
namespace {

QString noAudioMessage(const std::function<void()>& work)
{
    try {
        work();
    } catch (const VelotrineError& error) {
        return error.errorDescription();
    }
    return {};
}

TEST(TranscriptionAudio, plainAudioIsUsedAsItIs_andMoviesBecomeOneM4a)
{
    test::PrivateTemporaryFolder temporary;
    QTemporaryDir dir;
    for (const char* name : { "take.M4A", "take.wav", "take.aif" }) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_EQ(TranscriptionAudio::ensureAudioFile(path), path) << name;
    }
    for (const char* name : { "talk.mp4", "talk.mov" }) {
        const QString movie = dir.filePath(QString::fromLatin1(name));
        test::writeTone(movie, 3, TestPatternAudio::aac, {}, true);
        const QString converted = TranscriptionAudio::ensureAudioFile(movie);
        EXPECT_NE(converted, movie);
        EXPECT_TRUE(QFileInfo(converted).fileName().startsWith(u"velotrine-transcribe-")) << name;
        EXPECT_TRUE(converted.endsWith(u".m4a"));
        EXPECT_NEAR(FFmpegMediaProbe().probe(converted).durationSeconds, 3.0, 1024.0 / 48000 + 0.01) << name;
        QFile::remove(converted);
    }
    EXPECT_TRUE(temporary.leftovers().isEmpty());

    const QString tiny = dir.filePath(QStringLiteral("tiny.wav"));
    test::writeTone(tiny, 0.05);
    EXPECT_DOUBLE_EQ(TranscriptionAudio::mediaDuration(tiny), 0.1);

    const QString movie = dir.filePath(QStringLiteral("talk.mp4"));
    const QString first = TranscriptionAudio::exportSlice(movie, 1, 2);
    const QString second = TranscriptionAudio::exportSlice(movie, 1, 2);
    EXPECT_NE(first, second);
    EXPECT_NEAR(FFmpegMediaProbe().probe(first).durationSeconds, 1.0, 1024.0 / 48000 + 0.01);
    QFile::remove(first);
    QFile::remove(second);
}

TEST(TranscriptionAudio, silentScreenRecordingIsServedFromItsProxy)
{
    test::PrivateTemporaryFolder temporary;
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("Demo.zephyrcut"));
    QDir().mkpath(QDir(package).filePath(QStringLiteral("Media")));
    QDir().mkpath(QDir(package).filePath(QStringLiteral("Proxies")));
    const QString screen = QDir(package).filePath(QStringLiteral("Media/screen.mov"));
    test::writeTone(screen, 2, TestPatternAudio::none, {}, true);
    const QString silentMp4 = dir.filePath(QStringLiteral("silent.mp4"));
    test::writeTone(silentMp4, 2, TestPatternAudio::none, {}, true);

    EXPECT_EQ(noAudioMessage([&] { TranscriptionAudio::ensureAudioFile(screen); }),
        QStringLiteral("This file has no audio to transcribe."));
    test::writeTone(
        QDir(package).filePath(QStringLiteral("Proxies/screen_proxy_720.mov")), 2, TestPatternAudio::aac, {}, true);
    const QString fromProxy = TranscriptionAudio::ensureAudioFile(screen);
    EXPECT_NEAR(FFmpegMediaProbe().probe(fromProxy).durationSeconds, 2.0, 0.05);
    QFile::remove(fromProxy);

    // An mp4 never looks for a proxy, even beside one.
    const QString besideProxy = QDir(package).filePath(QStringLiteral("Media/silent.mp4"));
    QFile::copy(silentMp4, besideProxy);
    EXPECT_EQ(noAudioMessage([&] { TranscriptionAudio::ensureAudioFile(besideProxy); }),
        QStringLiteral("This file has no audio to transcribe."));
    EXPECT_TRUE(temporary.leftovers().isEmpty());
}

// A file of a run that has ended goes whatever its age (its run's lock is no longer held);
// one of a run that goes stays; one named the older way, without its run, goes once a day old.
TEST(TranscriptionAudio, aNewTemporaryFile_removesThisUsersOnesOfEndedRunsAndOfADayAgo_andNothingElse)
{
    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    const test::ScopedEnvironment tmp("TMPDIR", temporary.path().toUtf8());
    const QString timeline = QString::fromLatin1(TimelineSpeechMix::kTemporaryPrefix);
    const QString transcribe = QString::fromLatin1(TranscriptionAudio::kTemporaryPrefix);
    const auto named = [](const QString& prefix, const char* extension) {
        return prefix + uuidString(makeUuid()) + QLatin1String(extension);
    };
    const auto plant = [](const QString& path, bool stale) {
        test::writeFileBytes(path, "RIFF");
        QFile file(path);
        if (stale)
            EXPECT_TRUE(file.open(QIODevice::ReadWrite)
                && file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-2), QFileDevice::FileModificationTime));
    };
    // Two other runs: one killed (its lock left behind, held by nobody), one going (held).
    const QString ended = uuidString(makeUuid());
    const QString going = uuidString(makeUuid());
    const auto lockOf
        = [](const QString& run) { return QStringLiteral(".velotrine-run-") + run + QStringLiteral(".lock"); };
    plant(temporary.filePath(lockOf(ended)), false);
    plant(temporary.filePath(lockOf(going)), false);
    const int held = ::open(QFile::encodeName(temporary.filePath(lockOf(going))).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const QStringList gone { named(timeline, ".wav"), named(timeline, ".caf"), named(transcribe, ".m4a"),
        named(timeline + ended + u'-', ".wav"), named(transcribe + ended + u'-', ".m4a"), lockOf(ended) };
    for (qsizetype index = 0; index < gone.size(); ++index)
        plant(temporary.filePath(gone[index]), index < 3);
    QStringList kept { named(timeline, ".wav"), timeline + "notes.wav", "other-" + named(timeline, ".wav"),
        named(timeline + going + u'-', ".wav"), lockOf(going) };
    for (qsizetype index = 0; index < kept.size(); ++index)
        plant(temporary.filePath(kept[index]), index > 0);
    // A link is never followed: neither it nor what it names goes.
    const QString outside = elsewhere.filePath("kept.wav");
    plant(outside, true);
    const QString link = named(timeline, ".wav");
    ASSERT_TRUE(QFile::link(outside, temporary.filePath(link)));
    kept.append(link);

    for (const QString& prefix : { timeline, transcribe }) {
        const QString made = TranscriptionAudio::temporaryFilePath(prefix, ".wav");
        EXPECT_EQ(QFileInfo(made).path(), QFileInfo(temporary.path()).absoluteFilePath());
        EXPECT_FALSE(QFileInfo::exists(made)) << "only a name";
        const QString run = TemporaryRunLock::runInFolder(temporary.path());
        EXPECT_TRUE(QFileInfo(made).fileName().startsWith(prefix + run + u'-')) << made.toStdString();
        if (!kept.contains(lockOf(run)))
            kept.append(lockOf(run));
    }
    kept.sort();
    EXPECT_EQ(test::folderEntries(temporary.path()), kept);
    EXPECT_TRUE(QFileInfo::exists(outside));
    ::close(held);
}

} // namespace
} // namespace velotrine
