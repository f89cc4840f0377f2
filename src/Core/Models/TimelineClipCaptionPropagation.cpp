#include "Core/Models/TimelineClip.h"
#include "Core/Text/TextBoxFitting.h"

namespace velotrine {

QList<TimelineClip> TimelineClip::captionsPropagatingEdit(
    const TimelineClip& edited, const QList<TimelineClip>& clips, double canvasWidth, double canvasHeight)
{
    QList<TimelineClip> result;
    for (const TimelineClip& clip : clips) {
        if (clip.kind != ClipKind::caption || clip.parentID)
            continue;
        if (clip.id == edited.id) {
            result.append(edited);
            continue;
        }
        TimelineClip copy = clip;
        if (!edited.textStyle) {
            copy.textStyle.reset();
            copy.transform = edited.transform;
            result.append(copy);
            continue;
        }
        // The edited look, with this caption's own words, timing and path binding.
        const TextClipStyle source
            = clip.textStyle.value_or(TextClipStyle::subtitleDefault(QStringLiteral("Subtitle")));
        TextClipStyle style = *edited.textStyle;
        style.text = source.text;
        style.wordTimings = source.wordTimings;
        style.pathClipID = source.pathClipID;
        style.pathOffset = source.pathOffset;
        applyWordRoleRule(style, style.maxWords);
        copy.transform = TextBoxFitting::fittedTransform(style, edited.transform, canvasWidth, canvasHeight, true);
        copy.textStyle = std::move(style);
        result.append(copy);
    }
    return result;
}

} // namespace velotrine
