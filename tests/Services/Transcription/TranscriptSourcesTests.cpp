#include "Services/Transcription/TranscriptSources.h"

#include "../../Core/Timeline/TimelineTestClips.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class TranscriptSourcesTest : public ::testing::Test {
protected:
    QString package() const { return m_dir.filePath(QStringLiteral("Talk.zephyrcut")); }
    QString file(const QString& relative) const { return QDir(package()).filePath(relative); }
    void touch(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(file(relative)).absolutePath());
        test::writeFileBytes(file(relative), "bytes");
    }
    MediaReference reference(const QString& relative)
    {
        MediaReference media;
        media.id = QUuid::createUuid();
        media.relativePath = relative;
        m_project.media.append(media);
        return media;
    }
    TimelineClip& clip(TrackKind track, ClipKind kind, double start, double duration, std::optional<QUuid> media = {})
    {
        TimelineClip value
            = test::timelineClip(int(m_project.timeline.clips.size()) + 1, track, start, duration, 0, kind);
        value.mediaID = media;
        m_project.timeline.clips.append(value);
        return m_project.timeline.clips.last();
    }
    QList<TranscriptSource> available() const { return TranscriptSources::availableSources(m_project, package()); }

    QTemporaryDir m_dir;
    VelotrineProject m_project;
};

TEST_F(TranscriptSourcesTest, microphoneFileAndClip_offerTimelineFirst)
{
    touch(QStringLiteral("Audio/microphone.m4a"));
    clip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 5, reference(QStringLiteral("Audio/microphone.m4a")).id);
    EXPECT_EQ(available(), (QList<TranscriptSource> { TranscriptSource::timeline, TranscriptSource::microphone }));
    EXPECT_EQ(TranscriptSources::preferredSource(m_project, package()), TranscriptSource::timeline);
    EXPECT_EQ(TranscriptSources::sourcePath(TranscriptSource::microphone, m_project, package()),
        file(QStringLiteral("Audio/microphone.m4a")));

    // A later take whose file is gone wins the search: the microphone is no longer offered.
    reference(QStringLiteral("Audio/Imported/MICROPHONE take.m4a"));
    EXPECT_EQ(available(), QList<TranscriptSource> { TranscriptSource::timeline });
    touch(QStringLiteral("Audio/Imported/MICROPHONE take.m4a"));
    EXPECT_EQ(TranscriptSources::sourcePath(TranscriptSource::microphone, m_project, package()),
        file(QStringLiteral("Audio/Imported/MICROPHONE take.m4a")));
}

TEST_F(TranscriptSourcesTest, screenRecordingByExtensionOrTheDefaultMovie)
{
    touch(QStringLiteral("Media/screen.MOV"));
    touch(QStringLiteral("Media/screen.mov"));
    TimelineClip& screen
        = clip(TrackKind::screen, ClipKind::screenVideo, 0, 5, reference(QStringLiteral("Media/screen.MOV")).id);
    EXPECT_EQ(TranscriptSources::sourcePath(TranscriptSource::screen, m_project, package()),
        file(QStringLiteral("Media/screen.MOV")));
    EXPECT_EQ(available().first(), TranscriptSource::timeline);
    EXPECT_EQ(available().last(), TranscriptSource::screen);

    // A recording that is not a movie: the default movie stands in.
    touch(QStringLiteral("Media/capture.gif"));
    m_project.media.clear();
    screen.mediaID = reference(QStringLiteral("Media/capture.gif")).id;
    EXPECT_EQ(TranscriptSources::sourcePath(TranscriptSource::screen, m_project, package()),
        file(QStringLiteral("Media/screen.mov")));
}

TEST_F(TranscriptSourcesTest, speechAndMixability)
{
    EXPECT_FALSE(TranscriptSources::timelineHasSpeechAudio(m_project));
    EXPECT_FALSE(TranscriptSources::canMixEditedTimeline(m_project, package()));
    EXPECT_FALSE(TranscriptSources::preferredSource(m_project, package()));

    clip(TrackKind::music, ClipKind::music, 0, 5);
    EXPECT_FALSE(TranscriptSources::timelineHasSpeechAudio(m_project));
    EXPECT_TRUE(TranscriptSources::canMixEditedTimeline(m_project, package()));

    TimelineClip& voice = clip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 5);
    EXPECT_TRUE(TranscriptSources::timelineHasSpeechAudio(m_project));
    voice.isMuted = true;
    EXPECT_FALSE(TranscriptSources::timelineHasSpeechAudio(m_project));
    voice.isMuted = false;
    voice.volume = 0.0001;
    EXPECT_FALSE(TranscriptSources::timelineHasSpeechAudio(m_project));
    voice.volume = 1;
    m_project.timeline.hiddenTracks.append(TrackKind::microphone);
    EXPECT_FALSE(TranscriptSources::timelineHasSpeechAudio(m_project)) << "a hidden clip is no speech";
}

TEST_F(TranscriptSourcesTest, pathsOutsideThePackageAreNeverOffered)
{
    test::writeFileBytes(m_dir.filePath(QStringLiteral("outside.m4a")), "bytes");
    QDir().mkpath(package());
    reference(QStringLiteral("../outside.m4a"));
    reference(QStringLiteral("../voiceover.m4a"));
    test::writeFileBytes(m_dir.filePath(QStringLiteral("voiceover.m4a")), "bytes");
    reference(m_dir.filePath(QStringLiteral("microphone.m4a")));
    test::writeFileBytes(m_dir.filePath(QStringLiteral("microphone.m4a")), "bytes");
    EXPECT_TRUE(available().isEmpty());
    for (const auto& entry : enumCases<TranscriptSource>())
        EXPECT_FALSE(TranscriptSources::sourcePath(entry.value, m_project, package()))
            << enumName(entry.value).toStdString();
}

} // namespace
} // namespace velotrine
