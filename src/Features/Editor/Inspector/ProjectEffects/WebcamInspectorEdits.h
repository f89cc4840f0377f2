#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/WebcamLayout.h"
#include "Core/UI/Lucide.h"

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// The webcam inspector's working copy, writes and texts. Every write takes the working copy
// and returns the whole edited layout; `margin`, `cornerRadius` and `shadowOpacity` pass
// through untouched. The corner, size and shape writes also carry the camera clip: at the
// working copy's pose, its whole `transform` becomes the edited layout's pose; posed by hand,
// it keeps its own. Pure; main thread or any.
namespace WebcamInspectorEdits {

// One edit as it leaves the inspector: the layout, and the re-posed camera clip for the
// edits that move or reshape the bubble.
struct Edit {
    WebcamLayout layout;
    std::optional<TimelineClip> clip;
    bool operator==(const Edit&) const = default;
};

// The working copy every control reads and writes. It starts as the first incoming layout
// and is replaced only when a later incoming layout differs from the one before it (an
// undo, a redo, an edit elsewhere); an edit the host did not store stays until then.
class Draft {
public:
    explicit Draft(const WebcamLayout& incoming)
        : m_draft(incoming)
        , m_incoming(incoming)
    {
    }

    // True when the working copy was replaced.
    bool take(const WebcamLayout& incoming);
    const WebcamLayout& layout() const { return m_draft; }
    WebcamLayout& layout() { return m_draft; }

private:
    WebcamLayout m_draft;
    WebcamLayout m_incoming;
};

// The camera clip once the layout `from` becomes `to`: only `transform` changes, and only
// when the clip sits at the bubble pose of `from`.
TimelineClip reposed(TimelineClip clip, const WebcamLayout& from, const WebcamLayout& to, double canvasAspect);

Edit withCorner(WebcamLayout draft, WebcamLayout::Corner corner, const TimelineClip& clip, double canvasAspect);
Edit withSize(WebcamLayout draft, double size, const TimelineClip& clip, double canvasAspect);
Edit withShape(WebcamLayout draft, WebcamLayout::Shape shape, const TimelineClip& clip, double canvasAspect);
WebcamLayout withVisible(WebcamLayout draft, bool visible);
WebcamLayout withMirror(WebcamLayout draft, bool mirror);
WebcamLayout withBorderColor(WebcamLayout draft, const QString& hex);
WebcamLayout withBorderOpacity(WebcamLayout draft, double opacity);
WebcamLayout withBorderWidth(WebcamLayout draft, double width);
WebcamLayout withSyncWithZoom(WebcamLayout draft, bool sync);
WebcamLayout withInvertZoomSync(WebcamLayout draft, bool invert);
WebcamLayout withZoomedSizeFactor(WebcamLayout draft, double factor);
WebcamLayout withEntrance(WebcamLayout draft, WebcamLayout::Motion motion);
WebcamLayout withEntranceDuration(WebcamLayout draft, double seconds);
WebcamLayout withExit(WebcamLayout draft, WebcamLayout::Motion motion);
WebcamLayout withExitDuration(WebcamLayout draft, double seconds);

// The pickers' orders (declaration order) and texts.
const QList<WebcamLayout::Corner>& corners();
const QList<WebcamLayout::Shape>& shapes();
const QList<WebcamLayout::Motion>& motions();
QString cornerName(WebcamLayout::Corner corner); // "Top Left"
Lucide::Icon cornerIcon(WebcamLayout::Corner corner);
QString shapeName(WebcamLayout::Shape shape); // "Landscape"
QString shapeRatio(WebcamLayout::Shape shape); // "16:9"
QString shapeTooltip(WebcamLayout::Shape shape); // "Landscape · 16:9"
QString motionName(WebcamLayout::Motion motion); // "Slide"

// The text under the size slider: the size in whole per cent, truncated toward zero, then
// "% · " and the shape's ratio ("28% · 1:1" for 0.29). A size that is not a number reads 0;
// a percentage beyond ±1e15 reads as that bound, so no hand-edited file makes it undefined.
QString sizeReadout(double size, WebcamLayout::Shape shape);

// The zoom-sync factor slider's title: "Zoomed size", or "Resting size" when growing.
QString zoomedSizeTitle(bool invertZoomSync);

// What shows under the toggles that gate rows.
inline bool showsZoomSyncRows(const WebcamLayout& layout) { return layout.syncWithZoom; }
inline bool showsEntranceDuration(const WebcamLayout& layout) { return layout.entrance != WebcamLayout::Motion::none; }
inline bool showsExitDuration(const WebcamLayout& layout) { return layout.exit != WebcamLayout::Motion::none; }

// The controls' ranges.
inline constexpr double kSizeLower = 0.08;
inline constexpr double kSizeUpper = 1.0;
inline constexpr double kZoomedSizeLower = 0.25;
inline constexpr double kZoomedSizeUpper = 0.75;
inline constexpr double kDurationLower = 0.15;
inline constexpr double kDurationUpper = 1.5;

} // namespace WebcamInspectorEdits

} // namespace velotrine
