#include "Features/Timeline/Media/ClipMediaFiles.h"

#include "Core/Media/ExtractedAudioPaths.h"
#include "Features/Timeline/Media/ClipMediaTestPackage.h"
#include "Features/Timeline/Panel/TimelineClipMedia.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

using test::ClipMediaTestPackage;
using test::timelineClip;

// What a look-up answers, as a path inside the package ("" for none).
QString clipMediaAnswer(const ClipMediaTestPackage& package, const std::optional<QString>& path)
{
    if (!path)
        return QString();
    const QString prefix = package.root() + u'/';
    return path->startsWith(prefix) ? path->mid(prefix.size()) : QStringLiteral("outside:") + *path;
}

TEST(ClipMediaFiles, clipsResolveToTheirStoredFileOrTheScreenRecording)
{
    ClipMediaTestPackage package;
    const QUuid camera = package.addMedia(1, QStringLiteral("Media/camera.mov")).id;
    package.addMedia(2, QStringLiteral("Media/screen.mov"));
    package.addMedia(3, QStringLiteral("Media/screen-2.mov"));
    const QUuid outside = package.addMedia(4, QStringLiteral("../outside.mov")).id;
    const QUuid absolute = package.addMedia(5, QStringLiteral("/etc/passwd")).id;
    const QUuid unknown = test::mediaId(99);

    struct Case {
        const char* name;
        TrackKind track;
        std::optional<QUuid> mediaID;
        const char* expected;
    };
    const Case cases[] = {
        { "system audio without media", TrackKind::systemAudio, std::nullopt, "Media/screen.mov" },
        { "system audio with an unknown id", TrackKind::systemAudio, unknown, "Media/screen.mov" },
        { "a microphone clip without media", TrackKind::microphone, std::nullopt, "" },
        { "a microphone clip with an unknown id", TrackKind::microphone, unknown, "" },
        { "a named item, not checked on disk", TrackKind::camera, camera, "Media/camera.mov" },
        { "a path leaving the package", TrackKind::broll, outside, "" },
        { "an absolute path", TrackKind::broll, absolute, "" },
    };
    const TimelinePanelInputs inputs = package.inputs();
    ClipMediaFiles files;
    files.setProject(inputs.project.get(), inputs.packageURL, inputs.projectRevision);
    for (const Case& c : cases) {
        TimelineClip clip = timelineClip(1, c.track, 0, 4);
        clip.mediaID = c.mediaID;
        files.beginPass();
        EXPECT_EQ(clipMediaAnswer(package, files.mediaPath(clip)), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(clipMediaAnswer(package, timelineClipMediaPath(inputs, clip)), QString::fromLatin1(c.expected))
            << c.name << " (the prefetch's look-up)";
        EXPECT_EQ(clipMediaAnswer(package, files.visualPath(clip)), QString::fromLatin1(c.expected))
            << c.name << " (pictures)";
    }
}

TEST(ClipMediaFiles, picturesComeFromTheSmallestExistingProxy)
{
    struct Case {
        const char* name;
        const char* stored;
        QStringList present;
        TrackKind track = TrackKind::screen;
        std::int64_t layer = 0;
        ClipKind kind = ClipKind::screenVideo;
        const char* expected;
    };
    const QString p540 = QStringLiteral("Proxies/screen_proxy_540.mov");
    const QString imported = QStringLiteral("Media/Imported/My clip.mov");
    const QString importedProxy = QStringLiteral("Proxies/Imported/Media__Imported__My_clip.mov_540.mov");
    const Case cases[] = {
        { "the 540 screen proxy", "Media/screen.mov", { QStringLiteral("Media/screen.mov"), p540 }, TrackKind::screen,
            0, ClipKind::screenVideo, "Proxies/screen_proxy_540.mov" },
        { "only the 720 proxy", "Media/screen.mov", { QStringLiteral("Proxies/screen_proxy_720.mov") },
            TrackKind::screen, 0, ClipKind::screenVideo, "Proxies/screen_proxy_720.mov" },
        { "only the 1080 proxy", "Media/screen.mov", { QStringLiteral("Proxies/screen_proxy_1080.mov") },
            TrackKind::screen, 0, ClipKind::screenVideo, "Proxies/screen_proxy_1080.mov" },
        { "only the unsized proxy", "Media/screen.mov", { QStringLiteral("Proxies/screen_proxy.mov") },
            TrackKind::screen, 0, ClipKind::screenVideo, "Proxies/screen_proxy.mov" },
        { "no proxy", "Media/screen.mov", {}, TrackKind::screen, 0, ClipKind::screenVideo, "Media/screen.mov" },
        { "a second screen layer follows the imported rule", "Media/screen.mov",
            { p540, QStringLiteral("Proxies/Imported/Media__screen.mov_540.mov") }, TrackKind::screen, 1,
            ClipKind::screenVideo, "Proxies/Imported/Media__screen.mov_540.mov" },
        { "a present import is its own picture", "Media/Imported/My clip.mov", { imported, importedProxy },
            TrackKind::broll, 0, ClipKind::broll, "Media/Imported/My clip.mov" },
        { "a deleted import shows its proxy", "Media/Imported/My clip.mov", { importedProxy }, TrackKind::broll, 0,
            ClipKind::broll, "Proxies/Imported/Media__Imported__My_clip.mov_540.mov" },
        { "neither left: the stored file", "Media/Imported/My clip.mov", {}, TrackKind::broll, 0, ClipKind::broll,
            "Media/Imported/My clip.mov" },
        { "the webcam's proxy", "Media/camera.mov",
            { QStringLiteral("Media/camera.mov"), QStringLiteral("Proxies/Imported/Media__camera.mov_540.mov") },
            TrackKind::camera, 0, ClipKind::cameraVideo, "Proxies/Imported/Media__camera.mov_540.mov" },
        { "an image is never looked up", "Media/pic.PNG", { QStringLiteral("Proxies/Imported/Media__pic.PNG_540.mov") },
            TrackKind::images, 0, ClipKind::image, "Media/pic.PNG" },
        { "an audio file", "Audio/Imported/song.m4a", {}, TrackKind::music, 0, ClipKind::music,
            "Audio/Imported/song.m4a" },
        { "an unknown kind", "Media/notes.xyz", { QStringLiteral("Proxies/Imported/Media__notes.xyz_540.mov") },
            TrackKind::broll, 0, ClipKind::broll, "Media/notes.xyz" },
    };
    for (const Case& c : cases) {
        ClipMediaTestPackage package;
        for (const QString& file : c.present)
            package.touch(file);
        TimelineClip clip = timelineClip(1, c.track, 0, 4, c.layer, c.kind);
        clip.mediaID = package.addMedia(1, QString::fromUtf8(c.stored)).id;
        const TimelinePanelInputs inputs = package.inputs();
        ClipMediaFiles files;
        files.setProject(inputs.project.get(), inputs.packageURL, 1);
        files.beginPass();
        EXPECT_EQ(clipMediaAnswer(package, files.visualPath(clip)), QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(clipMediaAnswer(package, files.mediaPath(clip)), QString::fromUtf8(c.stored)) << c.name;
    }
}

TEST(ClipMediaFiles, aVideosSoundIsFoundOnTheTimelineInStepWithIt)
{
    ClipMediaTestPackage package;
    const QUuid videoMedia = package.addMedia(1, QStringLiteral("Media/screen.mov")).id;
    const QUuid first = package.addMedia(2, QStringLiteral("Audio/first.m4a")).id;
    const QUuid second = package.addMedia(3, QStringLiteral("Audio/second.m4a")).id;
    TimelineClip video = timelineClip(1, TrackKind::screen, 0, 10);
    video.mediaID = videoMedia;

    auto sound = [](int n, std::optional<QUuid> media, double start, double duration) {
        TimelineClip clip = timelineClip(n, TrackKind::music, start, duration, 0, ClipKind::music);
        clip.mediaID = media;
        return clip;
    };
    struct Case {
        const char* name;
        QList<TimelineClip> sounds;
        const char* expected;
    };
    const Case cases[] = {
        { "exactly 70 % overlap is not enough", { sound(2, first, 0, 7) }, "" },
        { "more than 70 %, same start", { sound(2, first, 0, 7.01) }, "Audio/first.m4a" },
        { "the video's own media never counts", { sound(2, videoMedia, 0, 10) }, "" },
        { "a sound without media", { sound(2, std::nullopt, 0, 10) }, "" },
        { "equal overlaps: the earlier in the list", { sound(2, second, 0, 10), sound(3, first, 0, 10) },
            "Audio/second.m4a" },
        { "the larger overlap wins", { sound(2, second, 0.05, 8), sound(3, first, 0.05, 9.9) }, "Audio/first.m4a" },
        { "shifted and not aligned", { sound(2, first, 1, 9) }, "" },
    };
    for (const Case& c : cases) {
        VelotrineProject& project = package.project;
        project.timeline.clips = { video };
        project.timeline.clips.append(c.sounds);
        const TimelinePanelInputs inputs = package.inputs();
        ClipMediaFiles files;
        files.setProject(inputs.project.get(), inputs.packageURL, 1);
        files.beginPass();
        EXPECT_EQ(clipMediaAnswer(package, files.alignedExtractedAudioPath(video)), QString::fromLatin1(c.expected))
            << c.name;
    }
}

TEST(ClipMediaFiles, aVideosExtractedSoundIsFoundInTheMediaList)
{
    EXPECT_EQ(ExtractedAudioPaths::extractedAudioRelativePath(QStringLiteral("Demo take")),
        QStringLiteral("Audio/Generated/Demo take_audio.m4a"));
    struct Case {
        const char* name;
        QStringList others;
        const char* expected;
    };
    const Case cases[] = {
        { "the generated file", { QStringLiteral("Audio/Generated/screen_audio.m4a") },
            "Audio/Generated/screen_audio.m4a" },
        { "beside the video first",
            { QStringLiteral("Audio/Generated/screen_audio.m4a"), QStringLiteral("Media/screen_audio.m4a") },
            "Media/screen_audio.m4a" },
        { "an older numbered file", { QStringLiteral("Audio/Generated/screen_audio_2.wav") },
            "Audio/Generated/screen_audio_2.wav" },
        { "not audio", { QStringLiteral("Audio/Generated/screen_audio_2.txt") }, "" },
        { "names compare in case", { QStringLiteral("Audio/Generated/Screen_audio.m4a") }, "" },
        { "extensions do not", { QStringLiteral("Audio/Generated/screen_audio_3.MP3") },
            "Audio/Generated/screen_audio_3.MP3" },
    };
    for (const Case& c : cases) {
        ClipMediaTestPackage package;
        TimelineClip video = timelineClip(1, TrackKind::screen, 0, 10);
        video.mediaID = package.addMedia(1, QStringLiteral("Media/screen.mov")).id;
        int n = 2;
        for (const QString& other : c.others)
            package.addMedia(n++, other);
        const TimelinePanelInputs inputs = package.inputs();
        ClipMediaFiles files;
        files.setProject(inputs.project.get(), inputs.packageURL, 1);
        files.beginPass();
        EXPECT_EQ(clipMediaAnswer(package, files.libraryExtractedAudioPath(video)), QString::fromLatin1(c.expected))
            << c.name;
    }
}

TEST(ClipMediaFiles, aPassReadsEachFilesAttributesOnce)
{
    ClipMediaTestPackage package;
    package.touch(QStringLiteral("Media/screen.mov"));
    const QString path = package.path(QStringLiteral("Media/screen.mov"));
    ClipMediaFiles files;
    const TimelinePanelInputs inputs = package.inputs();
    files.setProject(inputs.project.get(), inputs.packageURL, 1);
    files.beginPass();
    EXPECT_TRUE(files.isRegularFile(path));
    EXPECT_TRUE(files.exists(path));
    EXPECT_GT(files.modificationSeconds(path), 1e9);
    EXPECT_EQ(files.attributeReads(), 1);
    // A new pass sees a file that went away.
    QFile::remove(path);
    files.beginPass();
    EXPECT_FALSE(files.exists(path));
    EXPECT_EQ(files.modificationSeconds(path), 0.0);
    EXPECT_EQ(files.attributeReads(), 2);
}

} // namespace
} // namespace velotrine
