#include "Core/Timeline/CompositionTestClips.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/Uuid.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::makeClip;
using test::screenClip;
namespace Builder = TimelineCompositionBuilder;

QString topology(const QList<TimelineClip>& clips, const QList<MediaReference>& signatureMedia = {},
    const QList<TrackKind>& hiddenTracks = {}, const QStringList& hiddenLanes = {}, bool clicks = false,
    bool typing = false)
{
    return Builder::compositionTopologySignature(clips, signatureMedia, hiddenTracks, hiddenLanes, clicks, typing);
}

QString gain(
    const QList<TimelineClip>& clips, const QList<MediaReference>& signatureMedia = {}, double clickVolume = 1.0)
{
    return Builder::audioGainTopologySignature(clips, signatureMedia, {}, {}, clickVolume);
}

// The text of one section ("mic:..."), found by its prefix.
QString section(const QString& signature, const QString& prefix)
{
    for (const QString& part : signature.split(u'#')) {
        if (part.startsWith(prefix))
            return part;
    }
    return QStringLiteral("<none>");
}

MediaReference signatureMedia(const QString& uuid, const QString& path)
{
    MediaReference reference;
    reference.id = QUuid::fromString(uuid);
    reference.relativePath = path;
    return reference;
}

TimelineClip withMedia(TimelineClip clip, const MediaReference& reference)
{
    clip.mediaID = reference.id;
    return clip;
}

TEST(RebuildSignatures, emptyTimeline_givesTheBareSections_inAnyLocale)
{
    const QString expectedTopology = QStringLiteral("pic:#sys:#mic:#br:#ms:#clk:#h:#c:0:0");
    const QString expectedGain = QStringLiteral("sys:#mic:#br:#ms:#clk:#h:#cv:1.000");
    EXPECT_EQ(topology({}), expectedTopology);
    EXPECT_EQ(gain({}), expectedGain);
    const test::ScopedLocale german("de_DE.UTF-8");
    EXPECT_EQ(topology({}), expectedTopology);
    EXPECT_EQ(gain({}, {}, 0.25), QStringLiteral("sys:#mic:#br:#ms:#clk:#h:#cv:0.250"));
    TimelineClip clip = screenClip(0, 10.5, 0);
    clip.volume = 0.5;
    EXPECT_EQ(
        section(gain({ clip }), QStringLiteral("sys:")), QStringLiteral("sys:0.0000,10.5000,0.0000,10.5000,0.500,1"));
}

TEST(RebuildSignatures, runsPrintTheirFields_withVolumesOnlyInTheGainSignature)
{
    TimelineClip picture = screenClip(0, 10, 0);
    picture.changesPitch = false;
    picture.volume = 0.5;
    EXPECT_EQ(
        section(topology({ picture }), QStringLiteral("pic:")), QStringLiteral("pic:0.0000,10.0000,0.0000,10.0000,0"));
    EXPECT_EQ(
        section(topology({ picture }), QStringLiteral("sys:")), QStringLiteral("sys:0.0000,10.0000,0.0000,10.0000,0"));
    EXPECT_EQ(section(gain({ picture }), QStringLiteral("sys:")),
        QStringLiteral("sys:0.0000,10.0000,0.0000,10.0000,0.500,0"));

    // Continuous clips print as one run; a freeze frame is a picture run of its own, never audio.
    const QList<TimelineClip> clips { screenClip(0, 2, 5), screenClip(2, 1, 7), test::freezeClip(3, 1, 8) };
    EXPECT_EQ(section(topology(clips), QStringLiteral("pic:")),
        QStringLiteral("pic:5.0000,3.0000,0.0000,3.0000,0;8.0000,1.0000,3.0000,1.0000,1"));
    EXPECT_EQ(section(topology(clips), QStringLiteral("sys:")), QStringLiteral("sys:5.0000,3.0000,0.0000,3.0000,1"));
}

TEST(RebuildSignatures, aVolumeChangeMovesOnlyTheGainSignature_andSilenceRemovesTheRuns)
{
    const MediaReference microphone = signatureMedia(
        QStringLiteral("{11111111-0000-0000-0000-000000000000}"), QStringLiteral("Audio/microphone.m4a"));
    TimelineClip clip = withMedia(makeClip(TrackKind::microphone, ClipKind::microphoneAudio, 1, 4, 0), microphone);
    clip.volume = 0.5;
    const QString topologyBefore = topology({ clip }, { microphone });
    const QString gainBefore = gain({ clip }, { microphone });
    clip.volume = 0.8;
    EXPECT_EQ(topology({ clip }, { microphone }), topologyBefore);
    EXPECT_NE(gain({ clip }, { microphone }), gainBefore);
    EXPECT_EQ(section(gain({ clip }, { microphone }), QStringLiteral("mic:")),
        QStringLiteral("mic:Audio/microphone.m4a:0.0000,4.0000,1.0000,4.0000,0.800,1"));

    for (double silentVolume : { 0.0001, 0.0 }) {
        clip.volume = silentVolume;
        EXPECT_EQ(section(topology({ clip }, { microphone }), QStringLiteral("mic:")),
            QStringLiteral("mic:Audio/microphone.m4a:"));
        EXPECT_EQ(section(gain({ clip }, { microphone }), QStringLiteral("mic:")),
            QStringLiteral("mic:Audio/microphone.m4a:"));
    }
    clip.volume = 1;
    clip.isMuted = true;
    EXPECT_EQ(section(topology({ clip }, { microphone }), QStringLiteral("mic:")),
        QStringLiteral("mic:Audio/microphone.m4a:"));
}

TEST(RebuildSignatures, systemAudioClipsReplaceTheScreensSound)
{
    const QList<TimelineClip> screenOnly { screenClip(0, 3, 0) };
    EXPECT_EQ(
        section(topology(screenOnly), QStringLiteral("sys:")), QStringLiteral("sys:0.0000,3.0000,0.0000,3.0000,1"));
    TimelineClip system = makeClip(TrackKind::systemAudio, ClipKind::systemAudio, 1, 1, 1);
    EXPECT_EQ(section(topology({ screenOnly[0], system }), QStringLiteral("sys:")),
        QStringLiteral("sys:1.0000,1.0000,1.0000,1.0000,1"));
    system.isMuted = true; // still present: the screen's runs stay out
    EXPECT_EQ(section(topology({ screenOnly[0], system }), QStringLiteral("sys:")), QStringLiteral("sys:"));
}

TEST(RebuildSignatures, perMediaLists_areOrderedByIdText_andNameTheirMedia)
{
    const MediaReference a
        = signatureMedia(QStringLiteral("{0AAAAAAA-0000-0000-0000-000000000000}"), QStringLiteral("Z.m4a"));
    const MediaReference b
        = signatureMedia(QStringLiteral("{0BBBBBBB-0000-0000-0000-000000000000}"), QStringLiteral("A.m4a"));
    const QUuid unknown = QUuid::fromString(QStringLiteral("{0ccccccc-0000-0000-0000-000000000000}"));
    TimelineClip missing = makeClip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 1, 0);
    missing.mediaID = unknown;
    const QList<TimelineClip> clips {
        withMedia(makeClip(TrackKind::microphone, ClipKind::microphoneAudio, 5, 1, 0), b),
        withMedia(makeClip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 1, 0), a),
        makeClip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 1, 0), // no media: left out
        missing,
    };
    EXPECT_EQ(section(topology(clips, { a, b }), QStringLiteral("mic:")),
        QStringLiteral("mic:Z.m4a:0.0000,1.0000,0.0000,1.0000,1|A.m4a:0.0000,1.0000,5.0000,1.0000,1|")
            + uuidString(unknown) + QStringLiteral(":0.0000,1.0000,0.0000,1.0000,1"));
}

TEST(RebuildSignatures, clipsLandInTheirGroups)
{
    const MediaReference window
        = signatureMedia(QStringLiteral("{22222222-0000-0000-0000-000000000000}"), QStringLiteral("Media/window2.mov"));
    const MediaReference song
        = signatureMedia(QStringLiteral("{33333333-0000-0000-0000-000000000000}"), QStringLiteral("Audio/song.mp3"));
    const TimelineClip extraView = withMedia(makeClip(TrackKind::screen, ClipKind::screenVideo, 0, 2, 0, 1, 1), window);
    const TimelineClip group = withMedia(makeClip(TrackKind::screen, ClipKind::group, 0, 2, 0), window);
    const TimelineClip music = withMedia(makeClip(TrackKind::soundEffects, ClipKind::soundEffect, 1, 2, 0), song);
    const QString signature = topology({ extraView, group, music }, { window, song });
    EXPECT_EQ(section(signature, QStringLiteral("pic:")), QStringLiteral("pic:"));
    EXPECT_EQ(section(signature, QStringLiteral("br:")),
        QStringLiteral("br:Media/window2.mov:0.0000,2.0000,0.0000,2.0000,1"));
    EXPECT_EQ(
        section(signature, QStringLiteral("ms:")), QStringLiteral("ms:Audio/song.mp3:0.0000,2.0000,1.0000,2.0000,1"));
}

TEST(RebuildSignatures, clickClipsPlayTheSoundtrackAtTheirOwnTime)
{
    TimelineClip click = makeClip(TrackKind::interactionSounds, ClipKind::interactionSound, 3.5, 0.2, 99, 3);
    TimelineClip early = makeClip(TrackKind::interactionSounds, ClipKind::interactionSound, -0.5, 0.2, 99, 3);
    EXPECT_EQ(section(topology({ click, early }), QStringLiteral("clk:")),
        QStringLiteral("clk:0.0000,0.2000,-0.5000,0.2000,1;3.5000,0.2000,3.5000,0.2000,1"));
}

TEST(RebuildSignatures, hiddenTracksAndLanesAreSortedTogether_andTheSwitchesPrinted)
{
    const QString signature
        = topology({}, {}, { TrackKind::captions, TrackKind::broll }, { QStringLiteral("screen#1") }, true, false);
    // Lane ids go in as they are, "#" included.
    EXPECT_TRUE(signature.endsWith(QStringLiteral("#h:broll,captions,screen#1#c:1:0"))) << signature.toStdString();
}

TEST(RebuildSignatures, equalStartsKeepTheirGivenOrder)
{
    // Same start: given order decides which opens the run, so swapping them changes the text.
    const TimelineClip first = screenClip(0, 1, 0);
    const TimelineClip second = screenClip(0, 1, 1);
    EXPECT_EQ(section(topology({ first, second }), QStringLiteral("pic:")),
        QStringLiteral("pic:0.0000,1.0000,0.0000,1.0000,0;1.0000,1.0000,0.0000,1.0000,0"));
    EXPECT_NE(topology({ first, second }), topology({ second, first }));
}

} // namespace
} // namespace velotrine
