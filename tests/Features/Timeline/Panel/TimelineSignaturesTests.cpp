#include "Features/Timeline/Panel/TimelineSignatures.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

using test::timelineClip;

TEST(TimelineSignatures, numbersAlwaysReadAsFractions)
{
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : { Case { 2, "2.0" }, Case { 0.35, "0.35" }, Case { -4, "-4.0" }, Case { 1e300, "1e+300" },
             Case { std::numeric_limits<double>::infinity(), "inf" } })
        EXPECT_EQ(shortestFractionalQText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(TimelineSignatures, theMutationSignatureNamesClipsKeyframesAndZoomBlocks)
{
    VelotrineProject project;
    TimelineClip clip = timelineClip(1, TrackKind::screen, 1.5, 4);
    clip.keyframes = { LayerKeyframe(), LayerKeyframe() };
    project.timeline.clips = { clip };
    const QString one = TimelineSignatures::mutation(&project);
    EXPECT_EQ(one, uuidString(clip.id) + QStringLiteral(":2:1.5:4.0#z:"));
    EXPECT_TRUE(TimelineSignatures::mutation(nullptr).isEmpty());

    // A look or a lane change leaves it; a zoom block and a start do not.
    project.timeline.clips[0].volume = 0.3;
    project.timeline.clips[0].layerIndex = 2;
    EXPECT_EQ(TimelineSignatures::mutation(&project), one);
    project.timeline.zooms = { test::zoomBlock(1, 2, 3), test::zoomBlock(2, 4, 5.5) };
    EXPECT_EQ(TimelineSignatures::mutation(&project),
        one + uuidString(test::clipId(1001)) + QStringLiteral(":2.0:3.0|") + uuidString(test::clipId(1002))
            + QStringLiteral(":4.0:5.5"));
}

TEST(TimelineSignatures, theWaveformSignatureFollowsWhatTheWaveformsDraw)
{
    VelotrineProject project;
    MediaReference video;
    video.id = test::mediaId(1);
    video.relativePath = QStringLiteral("Media/b.mov");
    MediaReference picture;
    picture.id = test::mediaId(2);
    picture.relativePath = QStringLiteral("Media/p.png");
    MediaReference outside;
    outside.id = test::mediaId(3);
    outside.relativePath = QStringLiteral("../x.mov");
    project.media = { video, picture, outside };
    TimelineClip mic = timelineClip(1, TrackKind::microphone, 0, 5);
    TimelineClip broll = timelineClip(2, TrackKind::broll, 1, 4, 0, ClipKind::broll);
    broll.mediaID = video.id;
    TimelineClip still = timelineClip(3, TrackKind::broll, 1, 4, 1, ClipKind::broll);
    still.mediaID = picture.id;
    TimelineClip escaped = timelineClip(4, TrackKind::broll, 1, 4, 2, ClipKind::broll);
    escaped.mediaID = outside.id;
    TimelineClip freeze = timelineClip(5, TrackKind::screen, 5, 2, 0, ClipKind::freezeFrame);
    project.timeline.clips = { mic, broll, still, escaped, freeze };

    const QString base = TimelineSignatures::waveform(&project);
    EXPECT_EQ(base,
        uuidString(mic.id) + QStringLiteral(":0.0:5.0:0.0:1.0:1.0:0:microphone#v:") + uuidString(broll.id)
            + QStringLiteral(":1.0:4.0:0.0:1.0:1.0:0#s:5.0:2.0:0.0:1.0#i:0:0.45:true:true"));

    struct Case {
        const char* name;
        std::function<void(VelotrineProject&)> edit;
        bool changes;
    };
    const QList<Case> cases = {
        { "muting a sound clip", [](VelotrineProject& p) { p.timeline.clips[0].isMuted = true; }, true },
        { "a B-roll video's level", [](VelotrineProject& p) { p.timeline.clips[1].volume = 0.5; }, true },
        { "an image B-roll's level", [](VelotrineProject& p) { p.timeline.clips[2].volume = 0.5; }, false },
        { "a freeze frame's timing is the main picture's",
            [](VelotrineProject& p) { p.timeline.clips[4].start = MediaTime(6); }, true },
        { "the typing sounds", [](VelotrineProject& p) { p.interactionSounds.typingEnabled = false; }, true },
        { "a clip's pose", [](VelotrineProject& p) { p.timeline.clips[1].transform.x = 0.2; }, false },
    };
    for (const Case& c : cases) {
        VelotrineProject edited = project;
        c.edit(edited);
        EXPECT_EQ(TimelineSignatures::waveform(&edited) != base, c.changes) << c.name;
    }
    EXPECT_TRUE(TimelineSignatures::waveform(nullptr).isEmpty());
}

} // namespace
} // namespace velotrine
