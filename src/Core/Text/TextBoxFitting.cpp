#include "Core/Text/TextBoxFitting.h"

#include "Core/Text/AttributedText.h"
#include "Core/Text/ShownTextLimit.h"
#include "Core/Text/TextFrame.h"

#include <algorithm>
#include <cmath>

namespace velotrine::TextBoxFitting {

namespace {

double atLeastOne(double value) { return std::isfinite(value) ? std::max(value, 1.0) : 1.0; }

} // namespace

NormalizedSize fittedNormalizedBox(
    const TextClipStyle& style, double canvasWidth, double canvasHeight, std::optional<double> constrainedWidth)
{
    const double W = atLeastOne(canvasWidth);
    const double H = atLeastOne(canvasHeight);
    const double s = H / 1080;
    const double F = std::max(style.fontSize * s, 10.0);
    const double available = constrainedWidth ? std::max(*constrainedWidth * W, 8.0) : 0.92 * W;
    const double padding2 = std::max(style.padding, 0.0) * s * 2;
    const double inner = std::max(available - padding2, 8.0);
    // A box grows no taller than the canvas: what lies below it is never measured.
    const AttributedText text = ShownTextLimit::shownIn(
        StyledText::attributedString(style, F, s, StrokePaint::fill(), std::nullopt), QSizeF(inner, H));
    const auto frame = TextFrame::make(text, inner, style.maxLines >= 1 ? style.maxLines : 0);

    double textHeight = F;
    double textWidth = F;
    const auto& lines = frame->lines();
    if (!lines.isEmpty() && !text.text.isEmpty()) {
        const double top = lines.first().origin.y() - lines.first().ascent;
        const double bottom = lines.last().origin.y() + lines.last().descent;
        textHeight = std::max(F, std::ceil(bottom - top));
        textWidth = 0;
        for (const auto& line : lines)
            textWidth = std::max(textWidth, line.width);
    }

    const double k = std::max(style.strokeWidth, 0.0) * s;
    double emphasis = 0;
    double horizontal = 0;
    switch (style.wordEmphasis) {
    case TextClipStyle::WordEmphasis::underline:
        emphasis = 0.2 * F + 2;
        break;
    case TextClipStyle::WordEmphasis::highlight:
        emphasis = std::max(0.14 * F, 2.5);
        horizontal = std::max(0.22 * F, 3.0);
        break;
    case TextClipStyle::WordEmphasis::karaoke:
        emphasis = 0.12 * F;
        break;
    case TextClipStyle::WordEmphasis::none:
        break;
    }
    const double shadowPad
        = style.shadow ? std::abs(style.shadowOffsetY) * s + std::max(style.shadowBlur * s * 0.65, 4.0) : 0;

    NormalizedSize size;
    if (constrainedWidth)
        size.width = std::clamp(*constrainedWidth, 0.08, 1.5);
    else
        size.width = std::min(std::max(textWidth + 0.22 * F + padding2 + 2 * k + 2 * horizontal, 8.0), available) / W;
    size.height = std::clamp(
        std::max(textHeight + 2 * emphasis + padding2 + 2 * k + shadowPad + 0.22 * F + 4, 8.0) / H, 0.05, 1.0);
    return size;
}

LayerTransform fittedTransform(const TextClipStyle& style, const LayerTransform& transform, double canvasWidth,
    double canvasHeight, bool clampToCanvas)
{
    if (style.boxSizing == TextClipStyle::BoxSizing::fixed)
        return transform;
    LayerTransform result = transform;
    if (style.boxSizing == TextClipStyle::BoxSizing::autoWidth) {
        const NormalizedSize measured = fittedNormalizedBox(style, canvasWidth, canvasHeight);
        result.width = std::clamp(measured.width, 0.08, 1.5);
        result.height = measured.height;
    } else {
        result.height = fittedNormalizedBox(style, canvasWidth, canvasHeight, transform.width).height;
    }
    result.height = std::clamp(result.height, 0.05, 1.0);
    switch (style.alignment) {
    case TextClipStyle::Alignment::left:
        result.x = transform.x - transform.width / 2 + result.width / 2;
        break;
    case TextClipStyle::Alignment::right:
        result.x = transform.x + transform.width / 2 - result.width / 2;
        break;
    case TextClipStyle::Alignment::center:
        break;
    }
    switch (style.verticalAlign) {
    case TextClipStyle::VerticalAnchor::top:
        result.y = transform.y - transform.height / 2 + result.height / 2;
        break;
    case TextClipStyle::VerticalAnchor::bottom:
        result.y = transform.y + transform.height / 2 - result.height / 2;
        break;
    case TextClipStyle::VerticalAnchor::middle:
        break;
    }
    return clampToCanvas ? clampTransformToCanvas(style, result, canvasWidth, canvasHeight) : result;
}

LayerTransform clampTransformToCanvas(
    const TextClipStyle& style, const LayerTransform& transform, double canvasWidth, double canvasHeight)
{
    LayerTransform result = transform;
    const double h = style.boxSizing == TextClipStyle::BoxSizing::autoHeight
        ? std::clamp(fittedNormalizedBox(style, canvasWidth, canvasHeight).width, 0.08, 1.5) / 2
        : std::max(transform.width / 2, 0.001);
    const double v = std::max(transform.height / 2, 0.001);
    switch (style.alignment) {
    case TextClipStyle::Alignment::left:
    case TextClipStyle::Alignment::center:
        result.x = std::max(result.x, h);
        if (result.x + h > 1)
            result.x = 1 - h;
        break;
    case TextClipStyle::Alignment::right:
        if (result.x + h > 1)
            result.x = 1 - h;
        result.x = std::max(result.x, h);
        break;
    }
    switch (style.verticalAlign) {
    case TextClipStyle::VerticalAnchor::top:
        result.y = std::max(result.y, v);
        break;
    case TextClipStyle::VerticalAnchor::bottom:
        if (result.y + v > 1)
            result.y = 1 - v;
        break;
    case TextClipStyle::VerticalAnchor::middle:
        result.y = std::max(result.y, v);
        if (result.y > 1 - v)
            result.y = 1 - v;
        break;
    }
    return result;
}

SuggestedFrame suggestedFrame(const AttributedText& text, double width, double heightLimit)
{
    if (text.text.isEmpty())
        return {};
    const auto frame = TextFrame::make(text, std::max(width, 1.0));
    const QList<TextFrame::Line>& lines = frame->lines();
    SuggestedFrame suggested;
    double usedWidth = 0;
    double usedHeight = 0;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const TextFrame::Line& line = lines[index];
        const double bottom = line.origin.y() + line.descent;
        if (bottom > heightLimit && usedHeight > 0) {
            suggested.holdsWholeText = false;
            break;
        }
        usedWidth = std::max(usedWidth, line.width);
        usedHeight = std::max(usedHeight, bottom);
        // A word too long for the width is broken inside: it needs more than the width, as
        // much as both pieces at most.
        const qsizetype end = line.start + line.length;
        if (index + 1 < lines.size() && end > 0 && end < text.text.size() && !text.text.at(end - 1).isSpace()
            && !text.text.at(end).isSpace())
            usedWidth = std::max(usedWidth, line.width + lines[index + 1].width);
    }
    suggested.size = { usedWidth, usedHeight };
    return suggested;
}

} // namespace velotrine::TextBoxFitting
