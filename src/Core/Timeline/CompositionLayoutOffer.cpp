#include "Core/Timeline/CompositionLayoutOffer.h"

#include "Core/Models/VelotrineProject.h"

#include <QSet>

#include <algorithm>

namespace velotrine::CompositionLayoutOffer {

namespace {

bool countsAsLayoutPicture(const TimelineClip& clip)
{
    switch (clip.track) {
    case TrackKind::screen:
    case TrackKind::camera:
    case TrackKind::broll:
        return true;
    default:
        break;
    }
    return clip.kind == ClipKind::screenVideo || clip.kind == ClipKind::cameraVideo || clip.kind == ClipKind::broll;
}

} // namespace

double canvasAspect(const VelotrineProject* project)
{
    if (!project)
        return 16.0 / 9.0;
    return double(std::max<std::int64_t>(project->canvas.width, 1))
        / double(std::max<std::int64_t>(project->canvas.height, 1));
}

int pictureCountAtPlayhead(const VelotrineProject* project, double playheadSeconds)
{
    if (!project)
        return 1;
    QSet<QUuid> counted;
    for (const TimelineClip& clip : project->timeline.clips) {
        if (clip.parentID || !countsAsLayoutPicture(clip))
            continue;
        if (clip.start.seconds - kPlayheadSlackSeconds <= playheadSeconds
            && playheadSeconds <= clip.endSeconds() + kPlayheadSlackSeconds)
            counted.insert(clip.id);
    }
    return std::max(int(counted.size()), 1);
}

QString menuHelp(int pictureCount, double canvasAspect)
{
    if (pictureCount < 2)
        return QStringLiteral("1-video layouts \u2014 centered or offset with open space");
    if (pictureCount == 2)
        return QStringLiteral("2-video layouts \u2014 side by side, top/bottom, or focus + PiP");
    if (canvasAspect < 0.92)
        return QStringLiteral("3-video portrait layouts \u2014 Top/Bottom, stacked, corner PiPs");
    if (canvasAspect > 1.08)
        return QStringLiteral("3-video landscape layouts \u2014 Side by Side, stacked, corner PiPs");
    return QStringLiteral("3-video square layouts \u2014 mix of horizontal and vertical compositions");
}

} // namespace velotrine::CompositionLayoutOffer
