#include "Features/Export/ExportAudioMixer.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/CompositionTestClips.h"
#include "Features/Editor/Playback/PreviewItemBuilder.h"
#include "Support/FakeMediaProbe.h"
#include "Support/InteractionTestEvents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velotrine {
namespace {

TimelineClip mixedClipOn(TrackKind track, double start, double duration, bool muted = false, double volume = 1)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = track;
    clip.kind = track == TrackKind::screen ? ClipKind::screenVideo : ClipKind::microphoneAudio;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.isMuted = muted;
    clip.volume = volume;
    return clip;
}

// The system-audio mixer against the sheet's default, for the cases where they differ and
// where they agree.
TEST(ExportAudioMixer, systemAudioDecisionTable)
{
    struct Case {
        const char* name;
        QList<TimelineClip> clips;
        QList<TrackKind> hidden;
        bool mixes;
        bool defaultOn;
    };
    const Case cases[] = {
        { "audible screen clip", { mixedClipOn(TrackKind::screen, 0, 2) }, {}, true, true },
        { "screen hidden", { mixedClipOn(TrackKind::screen, 0, 2), mixedClipOn(TrackKind::systemAudio, 0, 2) },
            { TrackKind::screen }, false, false },
        { "system audio hidden", { mixedClipOn(TrackKind::screen, 0, 2) }, { TrackKind::systemAudio }, false, false },
        { "system clips all muted or silent",
            { mixedClipOn(TrackKind::screen, 0, 2), mixedClipOn(TrackKind::systemAudio, 0, 1, true),
                mixedClipOn(TrackKind::systemAudio, 1, 1, false, 0.00005) },
            {}, false, false },
        { "one audible system clip",
            { mixedClipOn(TrackKind::systemAudio, 0, 1, true), mixedClipOn(TrackKind::systemAudio, 1, 1) }, {}, true,
            true },
        // The mixer looks at the first screen clip only, the default at all of them.
        { "first screen clip muted, a later one audible",
            { mixedClipOn(TrackKind::screen, 0, 1, true), mixedClipOn(TrackKind::screen, 1, 1) }, {}, false, true },
        { "no clips at all", {}, {}, true, true },
    };
    QTemporaryDir package;
    test::FakeMediaProbe probe;
    const QString screen = package.filePath(QStringLiteral("Media/screen.mov"));
    probe.addMovie(screen, 2);
    for (const Case& c : cases) {
        VelotrineProject project;
        project.timeline.clips = c.clips;
        project.timeline.hiddenTracks = c.hidden;
        Composition composition;
        ExportAudioMixer::Parameters parameters;
        QList<TimelineClip> screenClips;
        for (const TimelineClip& clip : c.clips) {
            if (clip.track == TrackKind::screen)
                screenClips.append(clip);
        }
        ExportAudioMixer::mixSystemAudio(
            composition, probe, package.path(), screen, project, screenClips, compositionTicks(2), parameters);
        EXPECT_EQ(!parameters.empty(), c.mixes) << c.name;
        EXPECT_EQ(ExportAudioDefaults::includesSystemAudio(project), c.defaultOn) << c.name;
    }
}

TEST(ExportAudioMixer, microphoneAndClickDefaults)
{
    VelotrineProject project;
    EXPECT_FALSE(ExportAudioDefaults::includesMicrophone(project));
    project.timeline.clips = { mixedClipOn(TrackKind::microphone, 0, 1, true) };
    EXPECT_FALSE(ExportAudioDefaults::includesMicrophone(project));
    project.timeline.clips.append(mixedClipOn(TrackKind::microphone, 1, 1));
    EXPECT_TRUE(ExportAudioDefaults::includesMicrophone(project));
    project.timeline.hiddenTracks = { TrackKind::microphone };
    EXPECT_FALSE(ExportAudioDefaults::includesMicrophone(project));

    VelotrineProject clicks;
    EXPECT_TRUE(ExportAudioDefaults::includesClickSounds(clicks));
    clicks.interactionSounds.clickStyle = ClickSoundStyle::none;
    clicks.interactionSounds.typingEnabled = false;
    EXPECT_FALSE(ExportAudioDefaults::includesClickSounds(clicks));
    clicks.interactionSounds.typingEnabled = true;
    EXPECT_TRUE(ExportAudioDefaults::includesClickSounds(clicks));
    clicks.timeline.hiddenTracks = { TrackKind::interactionSounds };
    EXPECT_FALSE(ExportAudioDefaults::includesClickSounds(clicks));
}

TEST(ExportAudioMixer, microphoneLeavesOutHiddenLanesAndFreezeFrames)
{
    QTemporaryDir package;
    test::FakeMediaProbe probe;
    VelotrineProject project;
    MediaReference voice;
    voice.id = QUuid::createUuid();
    voice.relativePath = QStringLiteral("Audio/mic.m4a");
    project.media = { voice };
    QDir(package.path()).mkpath(QStringLiteral("Audio"));
    QFile(package.filePath(voice.relativePath)).open(QIODevice::WriteOnly);
    probe.addSound(package.filePath(voice.relativePath), 5);

    TimelineClip freeze = mixedClipOn(TrackKind::microphone, 0, 1);
    freeze.kind = ClipKind::freezeFrame;
    freeze.mediaID = voice.id;
    TimelineClip hiddenLane = mixedClipOn(TrackKind::microphone, 1, 1);
    hiddenLane.mediaID = voice.id;
    hiddenLane.layerIndex = 1;
    project.timeline.hiddenLanes = { TimelineLane::of(TrackKind::microphone, 1).id() };
    project.timeline.clips = { freeze, hiddenLane };
    Composition composition;
    ExportAudioMixer::Parameters parameters;
    ExportAudioMixer::mixMicrophone(composition, probe, package.path(), project, parameters);
    EXPECT_TRUE(parameters.empty());

    TimelineClip spoken = mixedClipOn(TrackKind::microphone, 2, 1);
    spoken.mediaID = voice.id;
    project.timeline.clips.append(spoken);
    ExportAudioMixer::mixMicrophone(composition, probe, package.path(), project, parameters);
    EXPECT_EQ(parameters.size(), 1u);
}

ino_t inodeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A timeline longer than its recording: the export asks for the soundtrack the preview
// rendered, so switching between them renders it once.
TEST(ExportAudioMixer, clickSoundsReuseTheSoundtrackThePreviewRendered)
{
    QTemporaryDir package;
    test::FakeMediaProbe probe;
    const QString recording = package.filePath(QStringLiteral("Media/screen.mov"));
    const QString soundtrack = package.filePath(QStringLiteral("Audio/clicks.caf"));
    probe.addMovie(recording, 10);
    probe.addSound(soundtrack, 14.15);
    VelotrineProject project;
    project.interactions.events = { test::interactionEvent(1.0, InteractionEventKind::click, 10, 10) };
    project.timeline.clips = { test::screenClip(0, 10, 0),
        test::makeClip(TrackKind::interactionSounds, ClipKind::interactionSound, 0, 14) };
    ASSERT_DOUBLE_EQ(project.timeline.duration().seconds, 14);

    PreviewItemRequest request;
    request.videoPath = recording;
    request.audioPath = recording;
    request.packageURL = package.path();
    request.clips = project.timeline.clips;
    request.audibleClips = project.timeline.clips;
    request.timelineDurationSeconds = project.timeline.duration().seconds;
    request.interactions = project.interactions;
    request.soundSettings = project.interactionSounds;
    const auto preview = [&] { makePreviewItem(request, probe); };
    const auto exportMix = [&] {
        Composition composition;
        ExportAudioMixer::Parameters parameters;
        ExportAudioMixer::mixClickSounds(composition, probe, package.path(), project, compositionTicks(10), parameters);
        EXPECT_EQ(parameters.size(), 1u);
    };

    preview();
    const ino_t rendered = inodeOf(soundtrack);
    ASSERT_NE(rendered, ino_t(0));
    exportMix();
    EXPECT_EQ(inodeOf(soundtrack), rendered) << "the export rendered the soundtrack again";
    preview();
    EXPECT_EQ(inodeOf(soundtrack), rendered) << "the preview rendered the soundtrack again";
}

} // namespace
} // namespace velotrine
