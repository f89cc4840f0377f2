#include "tools/TextInspectorGallery.h"

#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "Core/Text/TextBoxFitting.h"
#include "Features/Editor/Inspector/Text/TextClipInspector.h"

namespace velotrine::tool {

namespace {

TimelineClip textGalleryClip(ClipKind kind, const QString& text)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = kind == ClipKind::caption ? TrackKind::captions : TrackKind::overlays;
    clip.kind = kind;
    clip.duration = MediaTime(4);
    clip.textStyle
        = kind == ClipKind::caption ? TextClipStyle::subtitleDefault(text) : TextClipStyle::titleDefault(text);
    if (kind == ClipKind::caption)
        clip.textStyle->wordTimings = TextClipStyle::evenWordTimings(text, clip.duration.seconds);
    clip.transform = TextBoxFitting::fittedTransform(*clip.textStyle, clip.transform, 1920, 1080, true);
    return clip;
}

TextInspectorInputs textGalleryInputs(const TimelineClip& clip)
{
    TextInspectorInputs inputs;
    inputs.common.clip = clip;
    inputs.common.setSelectedKeyframeIDs = [](const QSet<QUuid>&) {};
    inputs.setContentFocused = [](bool) {};
    if (clip.kind == ClipKind::caption) {
        inputs.captionStyleAppliesToAll = true;
        inputs.setCaptionStyleAppliesToAll = [](bool) {};
    }
    return inputs;
}

void openEveryTextSection(QWidget* inspector)
{
    for (InspectorAccordion* accordion : static_cast<TextClipInspector*>(inspector)->accordions())
        accordion->setExpanded(true);
}

} // namespace

QList<InspectorGalleryFixture> textInspectorGalleryFixtures()
{
    QList<InspectorGalleryFixture> fixtures;
    fixtures.append({ QStringLiteral("text-title"),
        [] {
            return new TextClipInspector(textGalleryInputs(textGalleryClip(ClipKind::title, QStringLiteral("Title"))));
        },
        openEveryTextSection });
    fixtures.append({ QStringLiteral("text-caption-keyframes"),
        [] {
            TimelineClip caption
                = textGalleryClip(ClipKind::caption, QStringLiteral("Captions follow every spoken word"));
            for (double time : { 0.0, 1.5, 3.0 }) {
                LayerKeyframe keyframe;
                keyframe.id = QUuid::createUuid();
                keyframe.time = time;
                keyframe.transform = caption.transform;
                keyframe.textStyle = caption.textStyle;
                caption.keyframes.append(keyframe);
            }
            TextInspectorInputs inputs = textGalleryInputs(caption);
            inputs.common.selectedKeyframeIDs = { caption.keyframes[1].id };
            return new TextClipInspector(inputs);
        },
        openEveryTextSection });
    fixtures.append({ QStringLiteral("text-long-title"),
        [] {
            TimelineClip title = textGalleryClip(ClipKind::title,
                QStringLiteral("A long title that wraps over several lines of the box, set in a "
                               "family this machine does not have"));
            title.textStyle->boxSizing = TextClipStyle::BoxSizing::autoHeight;
            title.textStyle->fontName = QStringLiteral("Avenir Next");
            title.textStyle->truncate = TextClipStyle::Truncate::ellipsis;
            title.textStyle->maxLines = 3;
            title.textStyle->alignment = TextClipStyle::Alignment::left;
            title.transform.width = 0.6;
            return new TextClipInspector(textGalleryInputs(title));
        },
        openEveryTextSection });
    fixtures.append({ QStringLiteral("text-caption-plate-karaoke"),
        [] {
            TimelineClip caption
                = textGalleryClip(ClipKind::caption, QStringLiteral("Every word lights up as it is spoken"));
            TextClipStyle& style = *caption.textStyle;
            style.backgroundHex = QStringLiteral("#1C1C1E");
            style.backgroundOpacity = 0.85;
            style.backgroundLayout = TextClipStyle::BackgroundLayout::lines;
            style.strokeWidth = 3;
            style.strokeHex = QStringLiteral("#000000");
            style.wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
            style.activeWord.colorHex = QStringLiteral("#F5C542");
            return new TextClipInspector(textGalleryInputs(caption));
        },
        openEveryTextSection });
    fixtures.append({ QStringLiteral("text-title-shadow-warp"),
        [] {
            TimelineClip title = textGalleryClip(ClipKind::title, QStringLiteral("Launch day"));
            title.textStyle->shadow = true;
            title.textStyle->shadowOffsetX = 4;
            title.textStyle->shadowOffsetY = 6;
            title.textStyle->shadowBlur = 12;
            title.textStyle->warpAmount = 0.35;
            title.textStyle->glyphBlur = 2;
            return new TextClipInspector(textGalleryInputs(title));
        },
        openEveryTextSection });
    for (const bool missing : { false, true })
        fixtures.append({ missing ? QStringLiteral("text-title-path-missing") : QStringLiteral("text-title-on-path"),
            [missing] {
                TimelineClip title = textGalleryClip(ClipKind::title, QStringLiteral("Along the curve"));
                const QUuid path = QUuid::createUuid();
                title.textStyle->pathClipID = path;
                title.textStyle->pathOffset = 0.4;
                title.textStyle->alignment = TextClipStyle::Alignment::left;
                TextInspectorInputs inputs = textGalleryInputs(title);
                if (!missing)
                    inputs.pathClips = { { path, QStringLiteral("Q&A swoosh") },
                        { QUuid::createUuid(), QStringLiteral("Pen path") } };
                return new TextClipInspector(inputs);
            },
            openEveryTextSection });
    return fixtures;
}

} // namespace velotrine::tool
