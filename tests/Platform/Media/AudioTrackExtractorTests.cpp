#include "Platform/Media/AudioTrackExtractor.h"

#include "Core/Utilities/VelotrineError.h"
#include "MovieInspector.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// Every frame of the file's first sound, as 48 kHz stereo.
qsizetype soundFrames(const QString& path)
{
    AudioFileReader reader(path, AudioReaderChannels::stereo);
    qsizetype frames = 0;
    std::vector<float> buffer(8192 * 2);
    while (const qsizetype read = reader.read(buffer.data(), 8192))
        frames += read;
    return frames;
}

TEST(AudioTrackExtractor, writesTheSoundOfAacAndPcmVideosAsAnM4aAsLongAsTheSource)
{
    struct Case {
        const char* name;
        TestPatternAudio audio;
        int channels;
    };
    const Case cases[] = {
        { "aac copied", TestPatternAudio::aac, 2 },
        { "pcm encoded", TestPatternAudio::pcm, 2 },
        { "mono pcm encoded", TestPatternAudio::pcm, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("Talk.mov"));
        TestPatternOptions options;
        options.durationSeconds = 2;
        options.audio = c.audio;
        options.channelCount = c.channels;
        options.size = QSize(64, 48);
        writeTestPattern(source, options);
        const QString destination = folder.filePath(QStringLiteral("Audio/Generated/Talk_audio.m4a"));
        AudioTrackExtractor::extract(source, destination);

        const std::optional<test::MovieFacts> facts = test::inspectMovie(destination);
        ASSERT_TRUE(facts && facts->audio);
        EXPECT_FALSE(facts->video);
        EXPECT_EQ(facts->audio->codecName, QStringLiteral("aac"));
        EXPECT_EQ(facts->audio->channels, c.channels);
        EXPECT_NEAR(double(soundFrames(destination)) / 48000, double(soundFrames(source)) / 48000, 0.05);
        EXPECT_NEAR(double(soundFrames(destination)) / 48000, 2.0, 0.05);
        EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Audio/Generated"))).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("Talk_audio.m4a") })
            << "no temporary file stays";
    }
}

TEST(AudioTrackExtractor, aVideoWithoutSoundOrAFileThatIsNoMovieFails_andAnEarlierExtractionStays)
{
    QTemporaryDir folder;
    const QString silent = folder.filePath(QStringLiteral("Silent.mov"));
    TestPatternOptions options;
    options.durationSeconds = 0.5;
    options.size = QSize(64, 48);
    writeTestPattern(silent, options);
    const QString text = folder.filePath(QStringLiteral("NotAMovie.mov"));
    test::writeFileBytes(text, "just words");
    const QString destination = folder.filePath(QStringLiteral("Talk_audio.m4a"));
    test::writeFileBytes(destination, "an earlier extraction");
    struct Case {
        QString source;
        QString message;
    };
    const Case cases[] = {
        { silent, QStringLiteral("This video has no embedded audio track.") },
        { text, QStringLiteral("Could not prepare audio extraction.") },
        { folder.filePath(QStringLiteral("Missing.mov")), QStringLiteral("Could not prepare audio extraction.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        try {
            AudioTrackExtractor::extract(c.source, destination);
            ADD_FAILURE() << "no error";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::commandValidation);
            EXPECT_EQ(error.payload(), c.message);
        }
        EXPECT_EQ(test::readFileBytes(destination), "an earlier extraction");
    }
}

} // namespace
} // namespace velotrine
