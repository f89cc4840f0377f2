#include "Core/Media/CaptionReflow.h"

#include "Core/Models/EffectPresets.h"
#include "Core/Text/AttributedText.h"
#include "Core/Text/TextBoxFitting.h"
#include "Core/Text/TextFrame.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velotrine::CaptionReflow {

namespace {

constexpr double kShortestWord = 0.05; // seconds; also the shortest clip and page
constexpr double kNarrowestBox = 0.2; // of the canvas width
constexpr double kFrameMinimum = 8; // points
constexpr double kSelectionStartTolerance = 0.08; // seconds, strict

// One word of caption text at its time on the timeline.
struct TimedWord {
    QString text;
    double start = 0;
    double end = 0;
};

struct Page {
    QList<TimedWord> words;
    double start = 0;
    double end = 0;

    QString text() const
    {
        QStringList parts;
        for (const TimedWord& word : words)
            parts.append(word.text);
        return parts.join(QLatin1Char(' '));
    }
};

QString captionText(const TimelineClip& clip)
{
    if (clip.textStyle)
        return clip.textStyle->text;
    return clip.label.value_or(QString());
}

const TextClipStyle& subtitleDefault()
{
    static const TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"));
    return style;
}

// The words of the captions in clip order and word order, timed by the clips' word timings
// when they match the words one to one, else spread evenly over each clip.
QList<TimedWord> flattenWords(const QList<TimelineClip>& clips)
{
    QList<TimedWord> words;
    for (const TimelineClip& clip : clips) {
        const QString text = captionText(clip);
        const QList<WordRange> ranges = TextClipStyle::wordRanges(text);
        if (ranges.isEmpty())
            continue;
        const double s = clip.start.seconds;
        const double d = std::max(clip.duration.seconds, kShortestWord);
        const qsizetype n = ranges.size();
        const QList<CaptionWordTiming> timings
            = clip.textStyle ? clip.textStyle->wordTimings : QList<CaptionWordTiming>();
        for (qsizetype i = 0; i < n; ++i) {
            const QString word = text.mid(ranges[i].location, ranges[i].length).trimmed();
            if (word.isEmpty())
                continue;
            TimedWord timed { word, 0, 0 };
            if (n == 1) {
                timed.start = s;
                timed.end = s + d;
            } else if (timings.size() == n) {
                timed.start = s + timings[i].start;
                timed.end = s + timings[i].end;
            } else {
                timed.start = s + i * d / n;
                timed.end = std::max(s + (i + 1) * d / n, timed.start + kShortestWord);
            }
            words.append(timed);
        }
    }
    return words;
}

} // namespace

qsizetype lineCount(
    const TextClipStyle& style, const QString& candidate, double canvasWidth, double canvasHeight, double layoutWidth)
{
    const QString trimmed = candidate.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const double W = std::max(canvasWidth, 1.0);
    const double H = std::max(canvasHeight, 1.0);
    const double scale = H / 1080;
    const double fontSize = std::max(style.fontSize * scale, 10.0);
    TextClipStyle measured = style;
    measured.text = trimmed;
    const AttributedText text
        = StyledText::attributedString(measured, fontSize, scale, StrokePaint::fill(), std::nullopt);
    const double boxWidth
        = std::max(std::max(W * layoutWidth, kFrameMinimum) - 2 * std::max(style.padding, 0.0) * scale, kFrameMinimum);
    return std::max<qsizetype>(TextFrame::make(text, boxWidth)->totalLineCount(), 1);
}

namespace {

// The box sized by the style's box sizing; its centre stays.
void sizeBox(LayerTransform& transform, const TextClipStyle& style, double canvasWidth, double canvasHeight)
{
    switch (style.boxSizing) {
    case TextClipStyle::BoxSizing::autoWidth: {
        const TextBoxFitting::NormalizedSize box
            = TextBoxFitting::fittedNormalizedBox(style, canvasWidth, canvasHeight);
        transform.width = std::clamp(box.width, 0.08, 1.5);
        transform.height = std::clamp(box.height, 0.05, 1.0);
        break;
    }
    case TextClipStyle::BoxSizing::autoHeight:
        transform.height = std::clamp(
            TextBoxFitting::fittedNormalizedBox(style, canvasWidth, canvasHeight, transform.width).height, 0.05, 1.0);
        break;
    case TextClipStyle::BoxSizing::fixed:
        break;
    }
}

QList<Page> pagesOf(const QList<TimedWord>& words, const TextClipStyle& style, double canvasWidth, double canvasHeight,
    double layoutWidth)
{
    QList<Page> pages;
    qsizetype next = 0;
    while (next < words.size()) {
        Page page;
        page.words.append(words[next++]);
        QString text = page.words.first().text;
        while (next < words.size()) {
            if (style.maxWords > 0 && page.words.size() >= style.maxWords)
                break;
            const QString candidate = text + QLatin1Char(' ') + words[next].text;
            if (style.maxLines > 0
                && lineCount(style, candidate, canvasWidth, canvasHeight, layoutWidth) > style.maxLines)
                break;
            page.words.append(words[next++]);
            text = candidate;
        }
        page.start = page.words.first().start;
        page.end = std::max(page.words.last().end, page.start + kShortestWord);
        if (next < words.size())
            page.end = std::min(page.end, std::max(words[next].start, page.start + kShortestWord));
        pages.append(page);
    }
    return pages;
}

TimelineClip pageClip(const Page& page, const TextClipStyle& working, const TimelineClip& first, double layoutWidth,
    double canvasWidth, double canvasHeight, std::optional<double> overrideHeight,
    std::optional<QPointF> overridePosition)
{
    const QString text = page.text();
    const double duration = std::max(page.end - page.start, kShortestWord);
    TextClipStyle style = working;
    style.text = text;
    QList<CaptionWordTiming> timings;
    for (const TimedWord& word : page.words)
        timings.append({ std::max(word.start - page.start, 0.0), std::max(word.end - page.start, kShortestWord) });
    style.wordTimings = TextClipStyle::alignedWordTimings(timings, text, duration);

    LayerTransform transform = first.transform;
    transform.width = layoutWidth;
    if (overrideHeight)
        transform.height = *overrideHeight;
    sizeBox(transform, style, canvasWidth, canvasHeight);
    transform.x = overridePosition ? overridePosition->x() : first.transform.x;
    transform.y = overridePosition ? overridePosition->y() : first.transform.y;

    // The same values as the caption clips made from transcripts.
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::caption;
    clip.track = TrackKind::captions;
    clip.layerIndex = std::max<std::int64_t>(first.layerIndex, 0);
    clip.start = MediaTime(page.start);
    clip.duration = MediaTime(duration);
    clip.label = text;
    clip.transform = transform;
    clip.textStyle = std::move(style);
    return clip;
}

} // namespace

QList<TimelineClip> reflow(const QList<TimelineClip>& captions, const TextClipStyle& style, double canvasWidth,
    double canvasHeight, std::optional<double> overrideWidth, std::optional<double> overrideHeight,
    std::optional<QPointF> overridePosition)
{
    QList<TimelineClip> sorted;
    for (const TimelineClip& clip : captions) {
        if (clip.kind == ClipKind::caption && !clip.parentID)
            sorted.append(clip);
    }
    if (sorted.isEmpty())
        return {};
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    const TimelineClip& first = sorted.first();

    const TextClipStyle& base = first.textStyle ? *first.textStyle : subtitleDefault();
    TextClipStyle working = style;
    if (!working.pathClipID) {
        working.pathClipID = base.pathClipID;
        working.pathOffset = base.pathOffset;
    }
    TimelineClip::applyWordRoleRule(working, working.maxWords);

    const double narrowest = std::max(overrideWidth.value_or(first.transform.width), kNarrowestBox);
    const double layoutWidth = working.maxWords > 0
        ? std::max(narrowest, EffectPresets::CaptionPreset::inferredLayoutWidth(working))
        : narrowest;

    const QList<TimedWord> words = flattenWords(sorted);
    if (words.isEmpty())
        return {};

    QList<TimelineClip> result;
    if (working.maxLines <= 0 && working.maxWords <= 0) {
        for (const TimelineClip& caption : sorted) {
            const TextClipStyle& own = caption.textStyle ? *caption.textStyle : subtitleDefault();
            TimelineClip restyled = caption;
            TextClipStyle next = working;
            next.text = captionText(caption);
            next.wordTimings = caption.textStyle ? caption.textStyle->wordTimings : QList<CaptionWordTiming>();
            next.pathClipID = own.pathClipID;
            next.pathOffset = own.pathOffset;
            restyled.label = next.text;
            restyled.transform.width = layoutWidth;
            if (overrideHeight)
                restyled.transform.height = *overrideHeight;
            sizeBox(restyled.transform, next, canvasWidth, canvasHeight);
            restyled.textStyle = std::move(next);
            result.append(restyled);
        }
        return result;
    }

    for (const Page& page : pagesOf(words, working, canvasWidth, canvasHeight, layoutWidth))
        result.append(
            pageClip(page, working, first, layoutWidth, canvasWidth, canvasHeight, overrideHeight, overridePosition));
    return result;
}

namespace {

qsizetype wordCountOf(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.split(whiteSpace, Qt::SkipEmptyParts).size();
}

} // namespace

bool captionsNeedPackingReflow(
    const QList<TimelineClip>& captions, const TextClipStyle& style, double canvasWidth, double canvasHeight)
{
    QList<TimelineClip> candidates;
    for (const TimelineClip& clip : captions)
        if (clip.kind == ClipKind::caption && !clip.parentID)
            candidates.append(clip);
    if (candidates.isEmpty())
        return false;
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    if (style.maxWords == 1) {
        for (const TimelineClip& clip : candidates)
            if (wordCountOf(captionText(clip)) >= 2)
                return true;
        return false;
    }
    if (style.maxWords > 1 && candidates.size() > 1) {
        qsizetype single = 0;
        for (const TimelineClip& clip : candidates)
            if (wordCountOf(captionText(clip)) == 1)
                ++single;
        if (single >= 2 && single >= candidates.size() - 1)
            return true;
    }
    if (style.maxLines < 1)
        return false;
    for (const TimelineClip& clip : candidates) {
        const QString text = captionText(clip);
        if (text.trimmed().isEmpty())
            continue;
        if (lineCount(style, text, canvasWidth, canvasHeight, clip.transform.width) > style.maxLines)
            return true;
    }
    return false;
}

std::optional<QUuid> captionSelectionAfterReflow(
    const QList<TimelineClip>& reflowed, const TimelineClip& edited, const QSet<QUuid>& selectedClipIDs)
{
    for (const TimelineClip& clip : reflowed)
        if (clip.id == edited.id)
            return clip.id;
    for (const TimelineClip& clip : reflowed)
        if (std::abs(clip.start.seconds - edited.start.seconds) < kSelectionStartTolerance)
            return clip.id;
    if (const QString text = captionText(edited); !text.isEmpty())
        for (const TimelineClip& clip : reflowed)
            if (captionText(clip) == text)
                return clip.id;
    for (const TimelineClip& clip : reflowed)
        if (selectedClipIDs.contains(clip.id))
            return clip.id;
    if (!reflowed.isEmpty())
        return reflowed.first().id;
    return std::nullopt;
}

} // namespace velotrine::CaptionReflow
