#include "Features/Editor/Preview/PreviewSignatures.h"

#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"

#include <QStringList>

#include <algorithm>

namespace velotrine::PreviewSignatures {

namespace {

QList<TimelineClip> visibleSourceClips(const PreviewPlayerInputs& inputs)
{
    const TimelineDocument& timeline = inputs.project->timeline;
    if (timeline.hiddenTracks.isEmpty() && timeline.hiddenLanes.isEmpty())
        return sourceClips(inputs); // shared, not copied
    QList<TimelineClip> kept;
    for (const TimelineClip& clip : sourceClips(inputs)) {
        if (!inputs.project->timeline.isClipHidden(clip))
            kept.append(clip);
    }
    return kept;
}

bool isMainScreenClip(const TimelineClip& clip)
{
    return clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group;
}

QList<TimelineClip> mainScreenClipsByStart(const PreviewPlayerInputs& inputs, bool withFreezeFrames)
{
    QList<TimelineClip> clips;
    for (const TimelineClip& clip : sourceClips(inputs)) {
        if (isMainScreenClip(clip) && (withFreezeFrames || clip.kind != ClipKind::freezeFrame))
            clips.append(clip);
    }
    std::stable_sort(clips.begin(), clips.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    return clips;
}

QString name(auto value) { return enumName(value); }

} // namespace

QString number(double value)
{
    QString text = shortestQText(value);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QLatin1String(".0");
    return text;
}

QList<TimelineClip> sourceClips(const PreviewPlayerInputs& inputs)
{
    if (!inputs.allTimelineClips.isEmpty())
        return inputs.allTimelineClips;
    return inputs.project ? inputs.project->timeline.clips : QList<TimelineClip> {};
}

QString compositionTopology(const PreviewPlayerInputs& inputs)
{
    if (!inputs.project)
        return {};
    const VelotrineProject& project = *inputs.project;
    const InteractionSoundSettings& sounds = project.interactionSounds;
    QString text = TimelineCompositionBuilder::compositionTopologySignature(visibleSourceClips(inputs), project.media,
        project.timeline.hiddenTracks, project.timeline.hiddenLanes, sounds.clicksEnabled, sounds.typingEnabled);
    const QList<InteractionEvent>& events = project.interactions.events;
    const double first = events.isEmpty() ? 0.0 : events.first().time.seconds;
    const double last = events.isEmpty() ? 0.0 : events.last().time.seconds;
    text += QLatin1String("#i:") + (sounds.clicksEnabled ? name(sounds.clickStyle) : QStringLiteral("none")) + u':'
        + (sounds.typingEnabled ? name(sounds.typingStyle) : QStringLiteral("none")) + u':'
        + QString::number(events.size()) + u':' + fixedQText(first, 4) + u':' + fixedQText(last, 4);
    return text;
}

QString audioMix(const PreviewPlayerInputs& inputs)
{
    if (!inputs.project)
        return {};
    const VelotrineProject& project = *inputs.project;
    return TimelineCompositionBuilder::audioGainTopologySignature(visibleSourceClips(inputs), project.media,
        project.timeline.hiddenTracks, project.timeline.hiddenLanes, project.interactionSounds.volume);
}

QString zoomBlocks(const PreviewPlayerInputs& inputs)
{
    if (!inputs.project)
        return {};
    QStringList blocks;
    for (const ZoomBlock& zoom : inputs.project->timeline.activeZooms()) {
        blocks.append(QStringList { uuidString(zoom.id), number(zoom.range.start.seconds),
            number(zoom.range.end.seconds), number(zoom.strength), number(zoom.entryDuration),
            number(zoom.exitDuration), name(zoom.motionStyle), name(zoom.easing), number(zoom.bezier.x1) }
                          .join(u':'));
    }
    return blocks.join(u'|');
}

QString mainScreenLook(const PreviewPlayerInputs& inputs)
{
    QStringList texts;
    for (const TimelineClip& clip : mainScreenClipsByStart(inputs, true)) {
        const ClipLook& look = clip.look;
        texts.append(QStringList { number(clip.start.seconds), number(clip.start.seconds + clip.duration.seconds),
            number(look.brightness), number(look.contrast), number(look.saturation), number(look.warmth),
            number(look.vignette), number(look.blur), number(look.fisheye) }
                         .join(u':'));
    }
    return texts.join(u'|');
}

std::vector<TimedClipLook> mainScreenTimedLooks(const PreviewPlayerInputs& inputs)
{
    std::vector<TimedClipLook> looks;
    for (const TimelineClip& clip : mainScreenClipsByStart(inputs, false))
        looks.push_back({ clip.start.seconds, clip.start.seconds + clip.duration.seconds, clip.look });
    return looks;
}

} // namespace velotrine::PreviewSignatures
