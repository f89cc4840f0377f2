#include "Core/Models/TimelineDocument.h"
#include "Core/Timeline/ClickClipSpan.h"
#include "Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::numberedScreenClip;
using test::timelineClip;

TimelineClip clickClip(int n, double start, double duration)
{
    TimelineClip clip = timelineClip(n, TrackKind::interactionSounds, start, duration, 0, ClipKind::interactionSound);
    clip.sourceIn = MediaTime(start);
    return clip;
}

TEST(ClickClipSpan, keepsTheClickLaneInsideTheMainPicturesSpan)
{
    struct Case {
        const char* name;
        QList<TimelineClip> screen;
        double clickStart;
        double clickDuration;
        double start;
        double duration;
        bool changed;
    };
    const Case cases[] = {
        { "6 s trimmed off the start, rippled", { numberedScreenClip(1, 0, 22.53, 6) }, 0, 28.53, 0, 22.53, true },
        { "6 s trimmed off the start in place", { numberedScreenClip(1, 6, 22.53, 6) }, 0, 28.53, 6, 22.53, true },
        { "two screen clips with a gap", { numberedScreenClip(1, 1, 5), numberedScreenClip(2, 10, 5, 20) }, 0, 28.53, 1,
            14, true },
        { "already inside", { numberedScreenClip(1, 0, 28.53) }, 2, 20, 2, 20, false },
        { "within a tick", { numberedScreenClip(1, 0, 28.53) }, 0, 28.531, 0, 28.531, false },
        { "wholly after the picture", { numberedScreenClip(1, 0, 5) }, 6, 3, 6, 3, false },
        { "no main picture", {}, 0, 28.53, 0, 28.53, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineDocument timeline;
        timeline.clips = c.screen;
        timeline.clips.append(clickClip(9, c.clickStart, c.clickDuration));
        EXPECT_EQ(ClickClipSpan::fitToMainPicture(timeline), c.changed);
        const TimelineClip& click = clipNamed(timeline.clips, 9);
        EXPECT_DOUBLE_EQ(click.start.seconds, c.start);
        EXPECT_DOUBLE_EQ(click.duration.seconds, c.duration);
        EXPECT_DOUBLE_EQ(click.sourceIn.seconds, c.start); // the soundtrack lies in timeline time
        EXPECT_EQ(timeline.clips.mid(0, c.screen.size()), c.screen) << "the picture is never changed";
    }
}

TEST(ClickClipSpan, clipsInsideGroupsAndOtherLanesAreLeftAlone)
{
    TimelineDocument timeline;
    TimelineClip grouped = clickClip(2, 0, 30);
    grouped.parentID = clipId(7);
    TimelineClip music = timelineClip(3, TrackKind::music, 0, 30, 0, ClipKind::music);
    TimelineClip nestedScreen = numberedScreenClip(4, 0, 40);
    nestedScreen.parentID = clipId(7); // a picture inside a group does not set the span
    timeline.clips = { numberedScreenClip(1, 0, 10), grouped, music, nestedScreen };
    const QList<TimelineClip> before = timeline.clips;
    EXPECT_FALSE(ClickClipSpan::fitToMainPicture(timeline));
    EXPECT_EQ(timeline.clips, before);
}

} // namespace
} // namespace velotrine
