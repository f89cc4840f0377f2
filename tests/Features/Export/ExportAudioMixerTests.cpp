#include "Features/Export/ExportAudioMixer.h"

#include "Core/Models/VelotrineProject.h"
#include "Support/FakeMediaProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
} // namespace velotrine
