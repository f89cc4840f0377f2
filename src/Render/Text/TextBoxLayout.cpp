#include "Render/Text/TextBoxLayout.h"

#include "Core/Text/ShownTextLimit.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

std::optional<TextBoxLayout> TextBoxLayout::make(const AttributedText& source, const QRectF& box,
    TextClipStyle::VerticalAnchor vertical, const Options& options, bool keepsEmpty)
{
    if (!(box.width() > 1) || !(box.height() > 1) || (source.text.isEmpty() && !keepsEmpty))
        return std::nullopt;
    AttributedText text = ShownTextLimit::shownIn(source, box.size());
    text.truncateTail = options.truncateTail;
    TextBoxLayout layout;
    layout.frame = TextFrame::make(text, box.width(), options.maxLines);
    const auto& lines = layout.frame->lines();
    if (lines.isEmpty())
        return std::nullopt;
    const double top = lines.first().origin.y() - lines.first().ascent;
    const double bottom = lines.last().origin.y() + lines.last().descent;
    layout.blockHeight = std::max(std::ceil(bottom - top), 1.0);
    double blockTop = box.top();
    const bool taller = layout.blockHeight > box.height();
    if (options.overflow == Overflow::fromTop && taller)
        blockTop = box.top();
    else if (vertical == TextClipStyle::VerticalAnchor::middle)
        blockTop = box.center().y() - layout.blockHeight / 2;
    else if (vertical == TextClipStyle::VerticalAnchor::bottom)
        blockTop = box.bottom() - layout.blockHeight;
    layout.blockTop = blockTop;
    layout.origin = QPointF(box.left(), blockTop - top);
    return layout;
}

} // namespace velotrine
