#include "Core/Media/ExtractedAudioPaths.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

MediaReference entryAt(const QString& path)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = path;
    return media;
}

TEST(ExtractedAudioPaths, aVideoGetsOneFileNamedAfterItsStem_inTheGeneratedFolder)
{
    struct Case {
        QString video;
        QString extracted;
    };
    const Case cases[] = {
        { QStringLiteral("Media/Imported/Talk.mov"), QStringLiteral("Audio/Generated/Talk_audio.m4a") },
        { QStringLiteral("Media/Imported/B/Talk.mp4"), QStringLiteral("Audio/Generated/Talk_audio.m4a") },
        { QStringLiteral("Media/Imported/take.1.mov"), QStringLiteral("Audio/Generated/take.1_audio.m4a") },
        // Only the name counts: a crafted folder never moves the file out of Audio/Generated.
        { QStringLiteral("../../outside/Talk.mov"), QStringLiteral("Audio/Generated/Talk_audio.m4a") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ExtractedAudioPaths::extractedAudioRelativePath(ExtractedAudioPaths::extractionStem(entryAt(c.video))),
            c.extracted)
            << c.video.toStdString();
}

TEST(ExtractedAudioPaths, legacyExtractionsAreTheOlderSoundFilesOfTheSameVideo_inListOrder)
{
    const MediaReference video = entryAt(QStringLiteral("Media/Imported/Talk.mov"));
    const QString kept = QStringLiteral("Audio/Generated/Talk_audio.m4a");
    struct Case {
        QString path;
        bool legacy;
    };
    const Case cases[] = {
        { QStringLiteral("Audio/Generated/Talk_audio_2.m4a"), true },
        { QStringLiteral("Audio/Imported/Talk_audio_old.WAV"), true },
        { QStringLiteral("Audio/Generated/Talk_audio_3.mp3"), true },
        { kept, false },
        { QStringLiteral("Audio/Imported/Talk_audio.m4a"), false }, // the kept name in another folder
        { QStringLiteral("Audio/Generated/Talk_audio_notes.txt"), false },
        { QStringLiteral("Audio/Generated/Talks_audio_2.m4a"), false },
        { QStringLiteral("Audio/Generated/Other_audio_2.m4a"), false },
        { QStringLiteral("Audio/Generated/Talk_audio_2.mov"), false },
    };
    QList<MediaReference> media { video };
    QList<QUuid> expected;
    for (const Case& c : cases) {
        media.append(entryAt(c.path));
        if (c.legacy)
            expected.append(media.last().id);
    }
    EXPECT_EQ(ExtractedAudioPaths::legacyExtractMediaIDs(video, kept, media), expected);
}

} // namespace
} // namespace velotrine
