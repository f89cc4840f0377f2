#include "Services/Transcription/TranscriptionAudio.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "TranscriptionTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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

} // namespace
} // namespace velotrine
