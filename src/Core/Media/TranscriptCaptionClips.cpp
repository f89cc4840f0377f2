#include "Core/Media/TranscriptCaptionClips.h"

#include "Core/Text/TextBoxFitting.h"
#include "Core/Utilities/Uuid.h"

#include <algorithm>

namespace velotrine::TranscriptCaptionClips {

namespace {

constexpr double kMinimumDuration = 0.05;
constexpr double kBoxWidth = 0.78;

} // namespace

QList<TimelineClip> captionClips(
    const QList<TranscriptCue>& cues, double timelineOrigin, double canvasWidth, double canvasHeight)
{
    QList<TimelineClip> clips;
    clips.reserve(cues.size());
    for (const TranscriptCue& cue : cues) {
        const QString text = cue.text.trimmed();
        if (text.isEmpty())
            continue;
        const double duration = std::max(cue.end - cue.start, kMinimumDuration);
        TextClipStyle style = TextClipStyle::subtitleDefault(text);
        const QList<CaptionWordTiming> timings = cue.wordTimings.isEmpty()
            ? TextClipStyle::evenWordTimings(cue.text, duration)
            : TextClipStyle::bridgeWordTimings(cue.wordTimings, duration);
        style.wordTimings = TextClipStyle::alignedWordTimings(timings, text, duration);

        // The subtitle default sizes its box to its text in height.
        LayerTransform transform = LayerTransform::identity;
        transform.width = kBoxWidth;
        transform.height = std::clamp(
            TextBoxFitting::fittedNormalizedBox(style, canvasWidth, canvasHeight, kBoxWidth).height, 0.05, 1.0);
        transform.x = 0.5;
        transform.y = 1 - std::clamp(transform.height, 0.06, 1.0) / 2;

        // The record's defaults give the rest: layer 0, speed 1, full volume, auto-animate.
        TimelineClip clip;
        clip.id = makeUuid();
        clip.kind = ClipKind::caption;
        clip.track = TrackKind::captions;
        clip.start = MediaTime(cue.start + timelineOrigin);
        clip.duration = MediaTime(duration);
        clip.label = text;
        clip.transform = transform;
        clip.textStyle = std::move(style);
        clips.append(std::move(clip));
    }
    return clips;
}

} // namespace velotrine::TranscriptCaptionClips
