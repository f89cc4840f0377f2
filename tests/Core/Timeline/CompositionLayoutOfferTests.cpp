#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/CompositionLayoutOffer.h"
#include "Core/Timeline/CompositionLayoutPreset.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TimelineClip offerClip(TrackKind track, ClipKind kind, double start, double duration)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = track;
    clip.kind = kind;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    return clip;
}

TEST(CompositionLayoutOffer, countsTopLevelPictures_withinTwoHundredthsOfTheirEnds)
{
    VelotrineProject project;
    project.timeline.clips = {
        offerClip(TrackKind::screen, ClipKind::screenVideo, 0, 10),
        offerClip(TrackKind::camera, ClipKind::cameraVideo, 5, 20),
        offerClip(TrackKind::overlays, ClipKind::broll, 0, 30), // counted by its kind
        offerClip(TrackKind::overlays, ClipKind::title, 0, 30), // neither track nor kind
        offerClip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 30),
    };
    TimelineClip child = offerClip(TrackKind::broll, ClipKind::broll, 0, 30);
    child.parentID = QUuid::createUuid();
    project.timeline.clips.append(child);

    struct Case {
        double playhead;
        int count;
    };
    const Case cases[] = {
        { 10.01, 3 }, // the recording ending at 10.00 still counts
        { 10.03, 2 }, // no longer
        { 4.99, 3 }, // the camera starting at 5.00 counts from 4.99
        { 4.97, 2 }, { 40, 1 }, // nothing counted is still one picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompositionLayoutOffer::pictureCountAtPlayhead(&project, c.playhead), c.count) << c.playhead;
    EXPECT_EQ(CompositionLayoutOffer::pictureCountAtPlayhead(nullptr, 3), 1);
}

TEST(CompositionLayoutOffer, aScreenAndACameraOnALandscapeCanvas_offerTheTwoPictureLayouts)
{
    VelotrineProject project;
    project.timeline.clips = { offerClip(TrackKind::screen, ClipKind::screenVideo, 0, 10),
        offerClip(TrackKind::camera, ClipKind::cameraVideo, 0, 10) };
    const double aspect = CompositionLayoutOffer::canvasAspect(&project);
    const int count = CompositionLayoutOffer::pictureCountAtPlayhead(&project, 3);
    QStringList titles;
    for (CompositionLayoutPreset preset : CompositionLayout::available(aspect, count))
        titles.append(CompositionLayout::title(preset));
    EXPECT_EQ(titles,
        QStringList({ QStringLiteral("Side by Side"), QStringLiteral("Focus + PiP"), QStringLiteral("Top / Bottom") }));
    EXPECT_EQ(CompositionLayoutOffer::menuHelp(count, aspect),
        QStringLiteral("2-video layouts \u2014 side by side, top/bottom, or focus + PiP"));
}

TEST(CompositionLayoutOffer, theHelpFollowsTheCountAndTheCanvasShape_withTheSquareBandInclusive)
{
    struct Case {
        std::int64_t width;
        std::int64_t height;
        int count;
        const char* help;
    };
    const Case cases[] = {
        { 1920, 1080, 1, "1-video layouts \u2014 centered or offset with open space" },
        { 1080, 1920, 3, "3-video portrait layouts \u2014 Top/Bottom, stacked, corner PiPs" },
        { 1920, 1080, 4, "3-video landscape layouts \u2014 Side by Side, stacked, corner PiPs" },
        { 92, 100, 3, "3-video square layouts \u2014 mix of horizontal and vertical compositions" },
        { 108, 100, 3, "3-video square layouts \u2014 mix of horizontal and vertical compositions" },
        { 91, 100, 3, "3-video portrait layouts \u2014 Top/Bottom, stacked, corner PiPs" },
        { 1920, 0, 3, "3-video landscape layouts \u2014 Side by Side, stacked, corner PiPs" },
    };
    for (const Case& c : cases) {
        VelotrineProject project;
        project.canvas.width = c.width;
        project.canvas.height = c.height;
        EXPECT_EQ(CompositionLayoutOffer::menuHelp(c.count, CompositionLayoutOffer::canvasAspect(&project)),
            QString::fromUtf8(c.help))
            << c.width << "x" << c.height;
    }
    EXPECT_DOUBLE_EQ(CompositionLayoutOffer::canvasAspect(nullptr), 16.0 / 9.0);
    EXPECT_EQ(CompositionLayout::available(0.92, 3), CompositionLayout::available(1.0, 3));
    EXPECT_EQ(CompositionLayout::available(1.08, 3), CompositionLayout::available(1.0, 3));
}

} // namespace
} // namespace velotrine
