#include "Features/Editor/Inspector/ProjectEffects/WebcamInspectorEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velotrine::WebcamInspectorEdits {

namespace {

// A stored size only a hand-edited file can hold must still read as a number: converting
// a NaN, an infinity or a double beyond the integer's range is undefined.
constexpr double kReadoutPercentBound = 1e15;

Edit reposedEdit(const WebcamLayout& from, const WebcamLayout& edited, const TimelineClip& clip, double canvasAspect)
{
    return { edited, reposed(clip, from, edited, canvasAspect) };
}

} // namespace

bool Draft::take(const WebcamLayout& incoming)
{
    if (incoming == m_incoming)
        return false;
    m_incoming = incoming;
    m_draft = incoming;
    return true;
}

TimelineClip reposed(TimelineClip clip, const WebcamLayout& from, const WebcamLayout& to, double canvasAspect)
{
    clip.transform = from.followedPose(clip.transform, to, canvasAspect);
    return clip;
}

Edit withCorner(WebcamLayout draft, WebcamLayout::Corner corner, const TimelineClip& clip, double canvasAspect)
{
    WebcamLayout edited = draft;
    edited.corner = corner;
    return reposedEdit(draft, edited, clip, canvasAspect);
}

Edit withSize(WebcamLayout draft, double size, const TimelineClip& clip, double canvasAspect)
{
    WebcamLayout edited = draft;
    edited.size = size;
    return reposedEdit(draft, edited, clip, canvasAspect);
}

Edit withShape(WebcamLayout draft, WebcamLayout::Shape shape, const TimelineClip& clip, double canvasAspect)
{
    WebcamLayout edited = draft;
    edited.shape = shape;
    return reposedEdit(draft, edited, clip, canvasAspect);
}

WebcamLayout withVisible(WebcamLayout draft, bool visible)
{
    draft.visible = visible;
    return draft;
}

WebcamLayout withMirror(WebcamLayout draft, bool mirror)
{
    draft.mirror = mirror;
    return draft;
}

WebcamLayout withBorderColor(WebcamLayout draft, const QString& hex)
{
    draft.borderColorHex = hex;
    return draft;
}

WebcamLayout withBorderOpacity(WebcamLayout draft, double opacity)
{
    draft.borderOpacity = opacity;
    return draft;
}

WebcamLayout withBorderWidth(WebcamLayout draft, double width)
{
    draft.borderWidth = width;
    return draft;
}

WebcamLayout withSyncWithZoom(WebcamLayout draft, bool sync)
{
    draft.syncWithZoom = sync;
    return draft;
}

WebcamLayout withInvertZoomSync(WebcamLayout draft, bool invert)
{
    draft.invertZoomSync = invert;
    return draft;
}

WebcamLayout withZoomedSizeFactor(WebcamLayout draft, double factor)
{
    draft.zoomedSizeFactor = factor;
    return draft;
}

WebcamLayout withEntrance(WebcamLayout draft, WebcamLayout::Motion motion)
{
    draft.entrance = motion;
    return draft;
}

WebcamLayout withEntranceDuration(WebcamLayout draft, double seconds)
{
    draft.entranceDuration = seconds;
    return draft;
}

WebcamLayout withExit(WebcamLayout draft, WebcamLayout::Motion motion)
{
    draft.exit = motion;
    return draft;
}

WebcamLayout withExitDuration(WebcamLayout draft, double seconds)
{
    draft.exitDuration = seconds;
    return draft;
}

const QList<WebcamLayout::Corner>& corners()
{
    using Corner = WebcamLayout::Corner;
    static const QList<Corner> order { Corner::topLeft, Corner::topRight, Corner::bottomLeft, Corner::bottomRight };
    return order;
}

const QList<WebcamLayout::Shape>& shapes()
{
    using Shape = WebcamLayout::Shape;
    static const QList<Shape> order { Shape::rounded, Shape::circle, Shape::rectangle, Shape::portrait };
    return order;
}

const QList<WebcamLayout::Motion>& motions()
{
    using Motion = WebcamLayout::Motion;
    static const QList<Motion> order { Motion::none, Motion::fade, Motion::slide, Motion::pop };
    return order;
}

QString cornerName(WebcamLayout::Corner corner)
{
    switch (corner) {
    case WebcamLayout::Corner::topLeft:
        return QStringLiteral("Top Left");
    case WebcamLayout::Corner::topRight:
        return QStringLiteral("Top Right");
    case WebcamLayout::Corner::bottomLeft:
        return QStringLiteral("Bottom Left");
    case WebcamLayout::Corner::bottomRight:
        break;
    }
    return QStringLiteral("Bottom Right");
}

Lucide::Icon cornerIcon(WebcamLayout::Corner corner)
{
    switch (corner) {
    case WebcamLayout::Corner::topLeft:
        return Lucide::Icon::arrowUpLeft;
    case WebcamLayout::Corner::topRight:
        return Lucide::Icon::arrowUpRight;
    case WebcamLayout::Corner::bottomLeft:
        return Lucide::Icon::arrowDownLeft;
    case WebcamLayout::Corner::bottomRight:
        break;
    }
    return Lucide::Icon::arrowDownRight;
}

QString shapeName(WebcamLayout::Shape shape)
{
    switch (shape) {
    case WebcamLayout::Shape::rounded:
        return QStringLiteral("Rounded");
    case WebcamLayout::Shape::circle:
        return QStringLiteral("Circle");
    case WebcamLayout::Shape::rectangle:
        return QStringLiteral("Landscape");
    case WebcamLayout::Shape::portrait:
        break;
    }
    return QStringLiteral("Portrait");
}

QString shapeRatio(WebcamLayout::Shape shape)
{
    switch (shape) {
    case WebcamLayout::Shape::rounded:
    case WebcamLayout::Shape::circle:
        return QStringLiteral("1:1");
    case WebcamLayout::Shape::rectangle:
        return QStringLiteral("16:9");
    case WebcamLayout::Shape::portrait:
        break;
    }
    return QStringLiteral("9:16");
}

QString shapeTooltip(WebcamLayout::Shape shape)
{
    return shapeName(shape) + QStringLiteral(" \u00B7 ") + shapeRatio(shape);
}

QString motionName(WebcamLayout::Motion motion)
{
    switch (motion) {
    case WebcamLayout::Motion::none:
        return QStringLiteral("None");
    case WebcamLayout::Motion::fade:
        return QStringLiteral("Fade");
    case WebcamLayout::Motion::slide:
        return QStringLiteral("Slide");
    case WebcamLayout::Motion::pop:
        break;
    }
    return QStringLiteral("Pop");
}

QString sizeReadout(double size, WebcamLayout::Shape shape)
{
    const double percent = std::isfinite(size)
        ? std::trunc(std::clamp(size * 100, -kReadoutPercentBound, kReadoutPercentBound))
        : (std::isnan(size) ? 0.0 : std::copysign(kReadoutPercentBound, size));
    return QString::number(static_cast<std::int64_t>(percent)) + QStringLiteral("% \u00B7 ") + shapeRatio(shape);
}

QString zoomedSizeTitle(bool invertZoomSync)
{
    return invertZoomSync ? QStringLiteral("Resting size") : QStringLiteral("Zoomed size");
}

} // namespace velotrine::WebcamInspectorEdits
