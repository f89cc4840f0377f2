#include "Render/Frame/CpuFrameRenderer.h"

#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Timeline/TransitionEffect.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/LargePagedImage.h"
#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Imaging/SmoothScaledDraw.h"
#include "Platform/Media/DecodedRowChanges.h"
#include "Platform/Media/PixelBufferPool.h"
#include "Render/Backgrounds/CanvasBackgroundPainter.h"
#include "Render/Backgrounds/CanvasCheckerboard.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"
#include "Render/Backgrounds/ExportBackground.h"
#include "Render/Cursor/ExportCursorPainter.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameLayerStack.h"
#include "Render/Frame/FramePixels.h"
#include "Render/Frame/FrameUnderlay.h"
#include "Render/Frame/LowerLayersCache.h"
#include "Render/Frame/PaintedBounds.h"
#include "Render/Frame/RestingBottom.h"
#include "Render/Layers/ClipLookFilters.h"
#include "Render/Layers/ExportLayerPainters.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Plate/CanvasScreenPlate.h"
#include "Render/Plate/ExportPlateRenderer.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>

namespace velotrine::ExportFrameRenderer {

namespace {

std::atomic<std::size_t> g_restFrames { 0 };

struct PlateLayer {
    TransitionEffect::Sample sample;
    QImage image;
    bool drawCursor = true;
    std::optional<TimelineClip> clip;
};

// Everything the plate layers of one frame share.
struct PlateFrame {
    QRectF plate;
    QRectF drawRect;
    std::optional<LayerTransform> pose;
    ZoomLayout::Frame zoom;
    CanvasPresentationLayout::Result layout;
};

bool isNeutral(const ClipLook& look)
{
    return std::abs(look.brightness) < 0.004 && std::abs(look.contrast) < 0.004 && std::abs(look.saturation) < 0.004
        && std::abs(look.warmth) < 0.004 && look.vignette < 0.01 && look.blur < 0.01 && look.fisheye < 0.01;
}

// With `pictureArrived` (the editor's canvas) a frame not in yet is read later (sampledScreenFrame).
QImage screenPicture(const QImage* source, double time, const ExportRenderSnapshot& snapshot,
    const std::optional<TimelineClip>& active, const std::function<void()>* pictureArrived)
{
    if (active && (active->isReversed || active->kind == ClipKind::freezeFrame)) {
        if (std::optional<QImage> still = sampledScreenFrame(*active, time, snapshot, pictureArrived))
            return *still;
        if (!source)
            return {};
    }
    if (!source)
        return active ? sampledScreenFrame(*active, time, snapshot, pictureArrived).value_or(QImage()) : QImage();
    return VideoFrameOrientation::orientedImage(*source, snapshot.screenPreferredTransform, snapshot.maxSourceEdge)
        .value_or(QImage());
}

// The plate geometry of steps 8 and 9.
PlateFrame plateFrame(double time, const ExportRenderSnapshot& snapshot, const std::optional<TimelineClip>& active,
    const QSizeF& canvasSize, const QSizeF& sourceSize, const CanvasPresentationLayout::Result& layout,
    const ZoomLayout::Frame& zoom)
{
    PlateFrame frame;
    frame.zoom = zoom;
    frame.layout = layout;
    if (active)
        frame.pose = CanvasScreenPlate::plateFrameTransform(*active, time);
    frame.plate = plateRect(active, time, canvasSize, layout, snapshot.canvas);
    const double aspect = sourceSize.width() / std::max(sourceSize.height(), 1.0);
    const LayerTransform merged
        = CanvasScreenPlate::mergedContentTransform(frame.pose.value_or(LayerTransform::identity), layout);
    const LayerFrameStyle::ContentLayout content
        = LayerFrameStyle::contentLayout(frame.plate.width(), frame.plate.height(), merged, std::max(aspect, 0.05));
    frame.drawRect
        = QRectF(frame.plate.x() + content.offsetX, frame.plate.y() + content.offsetY, content.width, content.height);
    return frame;
}

QList<PlateLayer> plateLayers(double time, const ExportRenderSnapshot& snapshot,
    const std::optional<TimelineClip>& active, const QImage& picture, const std::function<void()>* pictureArrived)
{
    const std::optional<TransitionEffect::Pair> pair
        = TransitionEffect::pair(time, snapshot.transitions, snapshot.screenClips);
    const auto find = [&](const QUuid& id) -> const TimelineClip* {
        for (const TimelineClip& clip : snapshot.screenClips) {
            if (clip.id == id)
                return &clip;
        }
        return nullptr;
    };
    if (pair) {
        const TimelineClip* outgoing = find(pair->outgoingClipID);
        const TimelineClip* incoming = find(pair->incomingClipID);
        if (outgoing && incoming) {
            const auto sidePicture = [&](const TimelineClip& clip) {
                if (active && active->id == clip.id && !picture.isNull())
                    return picture;
                const double start = clip.start.seconds;
                const double clamped = std::clamp(time, start, start + std::max(clip.duration.seconds, 0.001) - 0.001);
                return sampledScreenFrame(clip, clamped, snapshot, pictureArrived).value_or(QImage());
            };
            const bool outgoingCasts = pair->outgoing.opacity >= pair->incoming.opacity;
            return { PlateLayer { pair->outgoing, sidePicture(*outgoing), outgoingCasts, *outgoing },
                PlateLayer { pair->incoming, sidePicture(*incoming), !outgoingCasts, *incoming } };
        }
    }
    return { PlateLayer { TransitionEffect::Sample {}, picture, true, active } };
}

// The transition sample's offset, rotation and scale about the plate's centre.
void applySampleMotion(QPainter& painter, const QRectF& plate, const TransitionEffect::Sample& sample)
{
    if (std::abs(sample.offsetX) > 0.0001 || std::abs(sample.offsetY) > 0.0001)
        painter.translate(plate.width() * sample.offsetX, plate.height() * sample.offsetY);
    const bool rotates = std::abs(sample.rotation) > 0.01;
    const bool scales = std::abs(sample.scale - 1) > 0.001;
    if (rotates || scales) {
        painter.translate(plate.center());
        if (rotates)
            painter.rotate(sample.rotation);
        if (scales)
            painter.scale(sample.scale, sample.scale);
        painter.translate(-plate.center());
    }
}

// One plate layer's drawing, before its transition's motion.
CanvasScreenPlate::PosedDrawing posedDrawing(const PlateFrame& frame, const PlateLayer& layer,
    const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const std::optional<InteractionTrack::CursorSample>& pointer, bool keepScaledScreen)
{
    const QRectF& plate = frame.plate;
    CanvasScreenPlate::PosedDrawing drawing;
    drawing.canvasSize = canvasSize;
    drawing.plate = plate;
    drawing.pose = frame.pose.value_or(LayerTransform::identity);
    drawing.pose.opacity
        = std::clamp(frame.pose ? frame.pose->opacity * layer.sample.opacity : layer.sample.opacity, 0.0, 1.0);
    drawing.screenImage = layer.image;
    drawing.contentDrawRect = frame.drawRect;
    drawing.layout = frame.layout;
    drawing.canvas = snapshot.canvas;
    if (!layer.drawCursor) // one layer of a transition casts the plate's shadow
        drawing.canvas.shadowOpacity = 0;
    drawing.zoom = frame.zoom;
    drawing.zoom.motionBlur += layer.sample.blur;
    drawing.clipToFrame = !layer.clip || layer.clip->clipsToBounds;
    drawing.drawCursorOverlay = pointer.has_value();
    drawing.cursorSample = pointer;
    if (pointer)
        drawing.cursorSettings = snapshot.cursor;
    drawing.packageURL = snapshot.packageURL;
    const FilterContext context;
    drawing.filterContext = &context;
    drawing.skipLanczos = snapshot.skipLanczosDownscale;
    drawing.keepScaledScreen = keepScaledScreen;
    return drawing;
}

void drawPlateLayer(QPainter& painter, const PlateFrame& frame, const PlateLayer& layer,
    const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const std::optional<InteractionTrack::CursorSample>& pointer = std::nullopt, bool keepScaledScreen = false,
    bool castsShadow = true)
{
    if (layer.sample.opacity <= 0.02)
        return;
    painter.save();
    applySampleMotion(painter, frame.plate, layer.sample);
    CanvasScreenPlate::PosedDrawing drawing
        = posedDrawing(frame, layer, snapshot, canvasSize, pointer, keepScaledScreen);
    if (!castsShadow)
        drawing.canvas.shadowOpacity = 0;
    CanvasScreenPlate::drawPosed(painter, drawing);
    painter.restore();
}

// The drawing of a plate that stands where its frame puts it (one side, no transition moving
// it), as the plate at `seconds` showing `shown` is drawn.
std::optional<CanvasScreenPlate::PosedDrawing> restingPlate(double seconds, const ExportRenderSnapshot& snapshot,
    const QImage& shown, const QSizeF& canvasSize, const QSizeF& sourceSize,
    const CanvasPresentationLayout::Result& layout, const ZoomLayout::Frame& zoom,
    const std::function<void()>* pictureArrived)
{
    const std::optional<TimelineClip> owner = activeScreenClip(seconds, snapshot);
    if (!owner)
        return std::nullopt;
    const QList<PlateLayer> sides = plateLayers(seconds, snapshot, owner, shown, pictureArrived);
    if (sides.size() != 1 || !(sides.first().sample == TransitionEffect::Sample {}) || !sides.first().drawCursor)
        return std::nullopt;
    const PlateFrame frame = plateFrame(seconds, snapshot, owner, canvasSize, sourceSize, layout, zoom);
    return posedDrawing(frame, sides.first(), snapshot, canvasSize, std::nullopt, false);
}

// The device pixels a plate drawn first, straight over the underlay, paints opaque whatever lies
// below: its opaque interior on the canvas (inside the canvas's rounded clip), less one device
// pixel of antialiased edge, in whole pixels. Empty when any of it is unsure.
QRect coveredByPlate(const std::optional<CanvasScreenPlate::PosedDrawing>& plate, const QImage& destination,
    const QMargins& bleed, const std::optional<double>& frameCornerRadius, const QRectF& canvasRect)
{
    if (!plate || destination.devicePixelRatio() != 1)
        return {};
    const std::optional<QRectF> interior = CanvasScreenPlate::opaqueInterior(*plate);
    if (!interior || !OpaquePictures::isOpaque(plate->screenImage))
        return {};
    QRectF area = *interior;
    if (frameCornerRadius) {
        const double r = std::max(*frameCornerRadius, 0.0);
        area &= canvasRect.adjusted(r, r, -r, -r);
    }
    area.translate(bleed.left(), bleed.top());
    const int left = int(std::ceil(area.left() + 1));
    const int top = int(std::ceil(area.top() + 1));
    const int right = int(std::floor(area.right() - 1));
    const int bottom = int(std::floor(area.bottom() - 1));
    if (!area.isValid() || right <= left || bottom <= top)
        return {};
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & destination.rect();
}

// Whether the frame draws nothing over its underlay but the plate and its pointer.
bool drawsOnlyThePlate(double time, const ExportRenderSnapshot& s)
{
    if (!s.overlays.isEmpty() || !s.cameraOverlays.isEmpty() || !s.videoOverlays.isEmpty() || !s.textOverlays.isEmpty()
        || !s.shapeOverlays.isEmpty())
        return false;
    return !s.keyDisplay.visible || s.interactions.keyDisplaySamples(time, s.keyDisplay, s.screenClips).isEmpty();
}

// Whether the plain frame's plate is drawn straight over the underlay: no lane below the
// screen lane in the order draws anything.
bool plateDrawnFirst(double time, const ExportRenderSnapshot& s)
{
    const qsizetype screen = s.visualStackOrder.indexOf(TrackKind::screen);
    return screen < 0 || screen == s.visualStackOrder.size() - 1 || drawsOnlyThePlate(time, s);
}

// The device pixels the plain frame's drawing above its underlay reaches, when only the plate
// resting at the bottom draws there (its pointer is cut to the plate): the plate's box, grown to
// whole pixels and one more for antialiasing. Nothing when a layer, a shadow drawn on the frame
// or cut corners may draw as well, or when the plate's drawing is not held inside its box.
std::optional<QRect> reachAboveUnderlay(const std::optional<CanvasScreenPlate::PosedDrawing>& plate, bool shadowDrawn,
    bool cutsCorners, double time, const ExportRenderSnapshot& s, const QImage& destination)
{
    if (!plate || shadowDrawn || cutsCorners || destination.devicePixelRatio() != 1)
        return std::nullopt;
    if (!drawsOnlyThePlate(time, s))
        return std::nullopt;
    // The pointer is cut to the plate only when the plate has an area.
    if (!(plate->plate.width() > 1) || !(plate->plate.height() > 1))
        return std::nullopt;
    const std::optional<QRectF> inside = CanvasScreenPlate::drawnInside(*plate);
    if (!inside)
        return std::nullopt;
    return inside->toAlignedRect().adjusted(-1, -1, 1, 1) & destination.rect();
}

// The rows of a rectangle, as a note keeps them: its columns on each row it crosses.
RowSpans rowsOf(const QRect& rect, int height)
{
    RowSpans rows(std::size_t(std::max(height, 0)), { 0, 0 });
    for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), height - 1); ++y)
        rows[std::size_t(y)] = { rect.left(), rect.right() + 1 };
    return rows;
}

// Everything a plain frame's plate drawing follows from but its picture's pixels and its
// pointer: two frames of the same rest draw the same pixels wherever their pictures and
// pointers do not reach. The doubles compare bit for bit.
struct PlateRest final : UnderlayRest {
    const ExportRenderSnapshot* snapshot = nullptr;
    QSize frame;
    QString underlay;
    QUuid clip;
    std::array<double, 8> boxes {}; // the plate's and the content's rectangles
    LayerTransform pose;
    ZoomLayout::Frame zoom;
    bool clipToFrame = false;
    QSize picture;
    QImage::Format format = QImage::Format_Invalid;

    bool equals(const UnderlayRest& other) const override
    {
        const auto* o = dynamic_cast<const PlateRest*>(&other);
        return o && o->snapshot == snapshot && o->frame == frame && o->underlay == underlay && o->clip == clip
            && std::memcmp(o->boxes.data(), boxes.data(), sizeof(boxes)) == 0 && o->pose == pose
            && std::memcmp(&o->zoom, &zoom, sizeof(zoom)) == 0 && o->clipToFrame == clipToFrame && o->picture == picture
            && o->format == format;
    }
};

std::shared_ptr<const PlateRest> plateRest(const CanvasScreenPlate::PosedDrawing& plate,
    const ExportRenderSnapshot& snapshot, const QImage& destination, const QString& underlay, const QUuid& clip)
{
    auto rest = std::make_shared<PlateRest>();
    rest->snapshot = &snapshot;
    rest->frame = destination.size();
    rest->underlay = underlay;
    rest->clip = clip;
    rest->boxes
        = { plate.plate.x(), plate.plate.y(), plate.plate.width(), plate.plate.height(), plate.contentDrawRect.x(),
              plate.contentDrawRect.y(), plate.contentDrawRect.width(), plate.contentDrawRect.height() };
    rest->pose = plate.pose;
    rest->zoom = plate.zoom;
    rest->clipToFrame = plate.clipToFrame;
    rest->picture = plate.screenImage.size();
    rest->format = plate.screenImage.format();
    return rest;
}

// The pixels the frame's pointer may draw on: what its drawing paints, through the painter's
// transform, with a pixel of antialiasing and one more to spare.
QRect pointerReach(const std::function<void(QPainter&)>& drawPointer, const QImage& destination)
{
    PaintedBounds bounds(destination.size());
    {
        QPainter painter(&bounds);
        drawPointer(painter);
    }
    const QRect drawn = bounds.bounds();
    return drawn.isEmpty() ? QRect() : drawn.adjusted(-2, -2, 2, 2) & destination.rect();
}

// The pixels of each row that a frame drawn into a buffer whose last frame rested alike draws
// again: where its picture's sampled pixels changed since the buffer's picture, and where either
// frame's pointer reaches. None when the two frames do not rest alike or the changes are not
// known.
std::optional<RowSpans> restRows(
    const UnderlayNote& note, const PlateRest& rest, PictureStamp picture, const QRect& pointer, QSize size)
{
    const std::size_t height = std::size_t(size.height());
    if (!note.knows(size.height()) || !note.rest || !note.rest->equals(rest) || note.samples.size() != height
        || picture.run == 0)
        return std::nullopt;
    const std::optional<RowSpans> pairs = DecodedRowChanges::differingColumns(note.picture, picture);
    if (!pairs || pairs->size() != std::size_t(rest.picture.height() / 2) || rest.picture.height() % 2 != 0)
        return std::nullopt;
    // A pair that changed, at or before each pair: a row's sampled range asks for one sum.
    std::vector<int> changedUpTo(pairs->size() + 1, 0);
    for (std::size_t pair = 0; pair < pairs->size(); ++pair)
        changedUpTo[pair + 1] = changedUpTo[pair] + !isEmptySpan((*pairs)[pair]);
    RowSpans rows(height, { 0, 0 });
    for (std::size_t y = 0; y < height; ++y) {
        const auto [first, last] = note.samples[y].rows;
        if (first > last)
            continue;
        const int from = std::clamp(first / 2, 0, int(pairs->size()) - 1);
        const int to = std::clamp(last / 2, 0, int(pairs->size()) - 1);
        if (changedUpTo[std::size_t(to) + 1] == changedUpTo[std::size_t(from)])
            continue;
        std::pair<int, int> columns { 0, 0 };
        for (int pair = from; pair <= to; ++pair)
            columns = spanUnion(columns, (*pairs)[std::size_t(pair)]);
        rows[y] = canvasPixelsReading(
            note.samples[y].columns, columns.first, columns.second, rest.picture.width(), size.width());
    }
    for (const QRect& reach : { note.pointerReach, pointer })
        for (int y = std::max(reach.top(), 0); y <= std::min(reach.bottom(), size.height() - 1); ++y)
            rows[std::size_t(y)] = spanUnion(rows[std::size_t(y)], { reach.left(), reach.right() + 1 });
    return rows;
}

// The note's spans within those of each row.
RowSpans spansWithin(const RowSpans& spans, const RowSpans& rows)
{
    RowSpans kept(spans.size(), { 0, 0 });
    for (std::size_t y = 0; y < spans.size() && y < rows.size(); ++y)
        kept[y] = spanIntersection(spans[y], rows[y]);
    return kept;
}

// A kept bottom is laid by a few threads within a frame drawn alone (SmoothScaledDraw's split
// draws), as the plate it stands for would have been drawn.
constexpr int kBottomLayThreads = 2;
constexpr int kBottomLayRunsPerThread = 4;

// The bounds of the pixels of rows' spans; none for none.
std::optional<QRect> boundsOf(const RowSpans& spans)
{
    QRect bounds;
    for (std::size_t y = 0; y < spans.size(); ++y)
        if (spans[y].first < spans[y].second)
            bounds |= QRect(spans[y].first, int(y), spans[y].second - spans[y].first, 1);
    return bounds.isEmpty() ? std::nullopt : std::optional(bounds);
}

// Draws a stack's resting plate over the underlay laid on its kept bottom (only on the pixels
// of `redrawn`, when given) and lays the bottom into the destination, whose pixels beyond
// `destinationHeld` are clear. False, with nothing laid, when a drawing on some rows went
// otherwise than the frame it rests with, so that those rows cannot be trusted. A whole drawing
// that cannot rest is laid; unless only its shadow was not kept yet, its bottom declines to
// rest from then on.
bool layRestingBottom(RestingBottom& bottom, QImage& destination,
    const std::function<void(QPainter&, const FrameLayer&)>& drawPlate, const FrameLayer& layer,
    const CanvasScreenPlate::PosedDrawing& plate, const std::function<void(QPainter&)>& placeOnCanvas,
    const QImage& picture, const std::optional<RowSpans>& redrawn, bool shadowDrawn, const QMargins& bleed,
    const std::optional<QRect>& destinationHeld)
{
    UnderlayNote& note = bottom.note;
    bool byRows = false;
    std::optional<QRectF> inside;
    bool rests = false;
    {
        SmoothScaledDraw::RowWatch watch(bottom.image, picture, redrawn ? &*redrawn : nullptr);
        QPainter painter(&bottom.image);
        placeOnCanvas(painter);
        drawPlate(painter, layer);
        painter.end();
        // Only the plate's picture drew, by the fast road the watch follows, inside its box, over
        // a kept underlay. A shadow not kept on the underlay yet passes: the next frame keeps it.
        byRows = watch.draws() == 1 && watch.declined() == 0;
        inside = CanvasScreenPlate::drawnInside(plate);
        rests = byRows && inside && !shadowDrawn && note.laidKey != 0;
        if (rests) {
            note.underlayKey = note.laidKey;
            const QRect reach = inside->translated(bleed.left(), bleed.top()).toAlignedRect().adjusted(-1, -1, 1, 1)
                & bottom.image.rect();
            note.rows = rowsOf(reach, bottom.image.height());
            if (!redrawn)
                note.samples = watch.samples();
        }
    }
    if (redrawn && !rests)
        return false;
    if (!rests) {
        bottom.declines = !byRows || !inside || note.laidKey == 0;
        note.forget();
    }
    if (!redrawn) {
        bottom.spans = nonZeroRowSpans(bottom.image);
        bottom.held = boundsOf(bottom.spans);
    }
    // The whole canvas, in place of the plate's draw that the stage's frame splits over the pool.
    // The destination holds the last frame over this bottom (or another): beside the rows drawn
    // again, which are copied whole, only where its upper layers drew does it differ.
    const auto copyRows = [&](int first, int end) {
        copyFramePixelRowsAround(bottom.image, bottom.spans, destination, QRect(), destinationHeld, first, end,
            redrawn ? &*redrawn : nullptr);
    };
    if (ThreadFlag<SmoothScaledDraw::RowSplitTag>::isRaised())
        parallelRowRuns(destination.height(), kBottomLayThreads, kBottomLayRunsPerThread, copyRows);
    else
        copyRows(0, destination.height());
    countRestingBottomLaid(redrawn.has_value());
    return true;
}

// How a frame's underlay is drawn, beside the canvas's background settings.
struct UnderlayPlan {
    bool fills = false;
    QMargins bleed;
    std::optional<double> frameCornerRadius;
    bool roundedByClip = false;
    double backgroundRadius = 0;
    double checkerboard = 0; // the square, drawn instead of a transparent background
    GradientLook look = GradientLook::exported;
};

// Everything the underlay's pixels follow from; empty for a background that moves (a video).
// The gradient and the background pictures are named by their images' identities, which
// change whenever their settings or files do.
QString underlayKey(
    const CanvasSettings& c, const QSizeF& size, const UnderlayPlan& plan, const QImage& media, const QImage& gradient)
{
    using Kind = CanvasSettings::BackgroundKind;
    if (c.backgroundKind == Kind::video)
        return {};
    const auto exact = [](double value) { return QString::number(value, 'g', 17); };
    QStringList parts { QString::number(int(c.backgroundKind)), c.backgroundColorHex, QString::number(c.height),
        exact(c.backgroundCornerRadius), exact(size.width()), exact(size.height()), QString::number(plan.bleed.left()),
        QString::number(plan.bleed.top()), QString::number(plan.bleed.right()), QString::number(plan.bleed.bottom()),
        QString::number(int(plan.fills)), plan.frameCornerRadius ? exact(*plan.frameCornerRadius) : QStringLiteral("-"),
        QString::number(int(plan.roundedByClip)), exact(plan.backgroundRadius), exact(plan.checkerboard),
        QString::number(int(plan.look)), QString::number(media.isNull() ? 0 : media.cacheKey()),
        QString::number(gradient.isNull() ? 0 : gradient.cacheKey()) };
    return parts.join(u'|');
}

} // namespace

std::size_t restFramesDrawn() { return g_restFrames.load(std::memory_order_relaxed); }

void renderCPU(const QImage* source, QImage& destination, double time, const ExportRenderSnapshot& snapshot,
    const OverlayFrames& overlayFrames, std::optional<ZoomLayout::Frame> camera, const LayerStackPlan* stack)
{
    if (destination.isNull() || destination.format() != QImage::Format_ARGB32_Premultiplied)
        throw VelotrineError::exportFailed(QStringLiteral("Could not lock export buffer"));
    // The canvas is the destination less the bleed band of an editor canvas.
    const std::uint64_t unfinishedBefore = unfinishedPictures();
    const QMargins bleed = stack ? stack->bleed : QMargins();
    const QSizeF size = canvasSizeWithin(destination.size(), bleed);
    const bool clipsToFrame = stack && stack->canvasFrameCornerRadius;
    const bool overhangs = !bleed.isNull() && !clipsToFrame;
    const CanvasSettings& c = snapshot.canvas;
    const std::optional<TimelineClip> active = activeScreenClip(time, snapshot);

    const std::function<void()>* pictureArrived = stack ? stack->pictureArrived : nullptr;
    QImage picture = screenPicture(source, time, snapshot, active, pictureArrived);
    if (!picture.isNull() && active && !isNeutral(active->look))
        picture = ClipLookFilters::applying(active->look, picture).value_or(picture);

    const double backgroundRadius = std::min(std::min(size.width(), size.height()) / 2,
        size.height() / double(std::max<std::int64_t>(c.height, 1)) * c.backgroundCornerRadius);
    const GradientLook look = stack ? stack->backgroundLook : GradientLook::exported;
    // On screen, and wherever layers over the edge stay visible, the rounded corners belong
    // to the background alone; the export cuts its finished frame.
    const bool roundsBackgroundOnly = overhangs || look == GradientLook::onScreen;
    const bool checkerboard
        = stack && stack->checkerboardSquare > 0 && c.backgroundKind == CanvasSettings::BackgroundKind::transparent;

    const bool fills = !bleed.isNull() || clipsToFrame || (roundsBackgroundOnly && backgroundRadius > 0.5)
        || !backgroundCoversFrame(c, size, look);
    const QRectF canvasRect(QPointF(0, 0), size);
    const auto placeOnCanvas = [&](QPainter& target) {
        if (!target.isActive())
            throw VelotrineError::exportFailed(QStringLiteral("Could not create export context"));
        target.translate(bleed.left(), bleed.top());
        if (clipsToFrame) {
            target.setRenderHint(QPainter::Antialiasing);
            target.setClipPath(roundedRectPath(canvasRect, std::max(*stack->canvasFrameCornerRadius, 0.0)));
            target.setRenderHint(QPainter::Antialiasing, false);
        }
    };
    // The background's picture names the underlay; drawing it on a miss reads it again.
    using Kind = CanvasSettings::BackgroundKind;
    // The editor's video background comes laid out over its colour, so the paint only draws it.
    const bool mediaArea = !checkerboard && c.backgroundKind == Kind::video && stack && stack->pictureArrived;
    const QImage media = mediaArea
        ? backgroundVideoArea(c, time, snapshot, *stack->pictureArrived, stack->readsAhead, size, look)
              .value_or(QImage())
        : !checkerboard
            && (c.backgroundKind == Kind::image || c.backgroundKind == Kind::wallpaper
                || c.backgroundKind == Kind::video)
        ? backgroundPicture(
            c, time, snapshot, stack ? stack->pictureArrived : nullptr, stack && stack->readsAhead, size)
              .value_or(QImage())
        : QImage();
    // The export's colour fill is square: with layers over the edge its corners are rounded by
    // a clip here.
    const bool roundedByClip = !checkerboard && overhangs && look == GradientLook::exported && backgroundRadius > 0.5;
    const UnderlayPlan underlay { fills, bleed, stack ? stack->canvasFrameCornerRadius : std::nullopt, roundedByClip,
        backgroundRadius, checkerboard ? stack->checkerboardSquare : 0, look };
    // The plain underlay of a gradient is often that picture itself, and then shares it.
    const QImage gradient = c.backgroundKind == Kind::gradient ? CanvasGradientPainter::cachedBackground(c.gradientSpec,
                                QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), look)
                                                               : QImage();
    const QString backgroundKey = underlayKey(c, size, underlay, media, gradient);
    const ZoomLayout::Frame zoom = camera ? *camera : composedZoomFrame(time, snapshot);

    // A background that moves has no key: its frames below are not kept.
    std::optional<StackDrawing> drawing;
    std::optional<LowerLayersCache::Plan> lower;
    QImage keptFrame; // below lower->keepBelow, when kept
    if (stack && stack->layers && stack->keptSnapshot && !backgroundKey.isEmpty()) {
        drawing = StackDrawing { { destination.size(), bleed, stack->canvasFrameCornerRadius, stack->checkerboardSquare,
                                     stack->backgroundLook, stack->compoundEditGroupID, stack->readsAhead,
                                     backgroundKey, time, zoom, stack->pictures },
            stack->keptSnapshot, *stack->layers, nullptr };
        lower = LowerLayersCache::plan(*drawing, stack->anticipatedLayers);
        if (lower->firstLayer > 0)
            LowerLayersCache::layBelow(*lower, destination);
    }
    const auto drawBackgroundInto = [&](QImage& target) {
        if (fills)
            target.fill(Qt::transparent);
        QPainter background(&target);
        placeOnCanvas(background);
        if (underlay.checkerboard > 0) {
            // The stand-in for transparency has square corners.
            CanvasCheckerboard::paint(background, size, underlay.checkerboard);
            return;
        }
        if (roundedByClip)
            background.setClipPath(roundedRectPath(canvasRect, backgroundRadius), Qt::IntersectClip);
        if (mediaArea)
            CanvasBackgroundPainter::drawMediaArea(background, c, size, media, look);
        else
            drawBackground(background, c, media, size, look);
    };
    const QSizeF sourceSize = snapshot.captureAspect.width() > 1 && snapshot.captureAspect.height() > 1
        ? snapshot.captureAspect
        : !picture.isNull()
        ? QSizeF(picture.size())
        : QSizeF(double(std::max<std::int64_t>(c.width, 2)), double(std::max<std::int64_t>(c.height, 2)));
    const CanvasPresentationLayout::Result layout = presentationLayout(c, size, sourceSize);
    // A plate drawn first (the stack's bottom layer, or the plain frame's plate) casts its
    // shadow on the underlay alone: while both stand still, the underlay is kept with the
    // shadow on it, instead of blending the shadow over it again each frame.
    bool shadowUnder = false;
    // A pooled destination's note (the plain frame only): what this frame draws above its
    // underlay, once known.
    UnderlayNote* note = stack && !stack->layers && bleed.isNull() && !clipsToFrame && !stack->heldPixels
        ? stack->underlayNote
        : nullptr;
    std::optional<QRect> reach;
    // The plain frame's rest: what it draws besides its picture and pointer, the picture's stamp
    // and the pixels its pointer reaches; and, when the buffer's last frame rested alike, the
    // pixels drawn again (the others keep that frame's pixels, which are this frame's).
    std::shared_ptr<const PlateRest> restNow;
    PictureStamp pictureStamp;
    QRect pointerNow;
    std::optional<RowSpans> redrawn;
    std::optional<SmoothScaledDraw::RowWatch> watch;
    const auto drawPointer = [&](QPainter& target) { drawCursorHook(target, time, snapshot, zoom, layout, size); };
    // A stack's plate layer, onto the destination or the kept bottom below the other layers.
    // On the kept bottom the plate is drawn by rows, not from a scaled picture kept for the ticks
    // that show the same frame: those draw no rows at all there.
    const auto drawStackPlate = [&](QPainter& target, const FrameLayer& layer, bool keepsScaled) {
        const bool fallback = layer.kind == FrameLayerKind::fallbackPlate;
        const std::optional<TimelineClip> owner = fallback ? std::nullopt : activeScreenClip(layer.seconds, snapshot);
        if (!fallback && !owner)
            return;
        const QImage shown = layer.showFootage ? picture : QImage();
        const PlateFrame frame = plateFrame(layer.seconds, snapshot, owner, size, sourceSize, layout, zoom);
        std::optional<InteractionTrack::CursorSample> pointer;
        if (layer.pointerInPlate && snapshot.drawCursorOverlay && snapshot.cursor.visible)
            pointer = snapshot.interactions.cursorSample(layer.seconds, snapshot.cursor, snapshot.screenClips);
        if (fallback) {
            // The player's picture on the bare plate: no pose, no shadow of its own.
            ExportRenderSnapshot bare = snapshot;
            bare.canvas.shadowOpacity = 0;
            drawPlateLayer(target, frame, PlateLayer { {}, shown, true, std::nullopt }, bare, size);
            return;
        }
        QList<PlateLayer> sides = plateLayers(layer.seconds, snapshot, owner, shown, pictureArrived);
        const bool shadowDrawn = shadowUnder && &layer == &stack->layers->first();
        for (PlateLayer& side : sides)
            drawPlateLayer(target, frame, side, snapshot, size,
                side.clip && side.clip->id == owner->id ? pointer : std::nullopt, keepsScaled, !shadowDrawn);
    };
    // The stack's kept bottom when this frame draws into it (RestingBottom.h), and whether this
    // frame laid it: the stack then draws from its second layer.
    RestingBottom* resting = nullptr;
    bool bottomLaid = false;
    // Paused, the canvas holds no kept bottom (a frame of pixels and a render state).
    if (stack && stack->restingBottom && !stack->readsAhead && stack->restingBottom->snapshot)
        *stack->restingBottom = RestingBottom {};
    if (!lower || lower->firstLayer == 0) {
        // The plate drawn first, straight over a kept underlay: the stack's bottom layer, or the
        // plain frame's plate.
        std::optional<CanvasScreenPlate::PosedDrawing> bottom;
        const FrameLayer* bottomLayer = nullptr;
        if (backgroundKey.isEmpty()) {
            // A background that moves is drawn whole every frame.
        } else if (stack && stack->layers) {
            if (!stack->layers->isEmpty() && stack->layers->first().kind == FrameLayerKind::screenPlate) {
                bottomLayer = &stack->layers->first();
                bottom = restingPlate(bottomLayer->seconds, snapshot, bottomLayer->showFootage ? picture : QImage(),
                    size, sourceSize, layout, zoom, pictureArrived);
            }
        } else if (!snapshot.screenClips.isEmpty() && plateDrawnFirst(time, snapshot)) {
            bottom = restingPlate(time, snapshot, picture, size, sourceSize, layout, zoom, pictureArrived);
        }
        const std::optional<CanvasScreenPlate::PlateShadowCast> cast
            = bottom ? CanvasScreenPlate::shadowCast(*bottom) : std::nullopt;
        // The plate's own picture as the decoder handed it over, opaque, without a frame fill: a
        // later frame of the same rest may draw it again only where its picture changed.
        const bool pictureRests = bottom && !picture.isNull() && source && picture.constBits() == source->constBits()
            && OpaquePictures::isOpaque(picture) && !LayerFrameStyle::frameFillColor(bottom->pose);
        const QString restingUnderlay = cast ? backgroundKey + QStringLiteral("|shadow") : backgroundKey;
        if (pictureRests)
            pictureStamp = PixelBufferPool::stampOf(picture);
        if (note && !stack->layers && pictureRests) {
            restNow = plateRest(*bottom, snapshot, destination, restingUnderlay, active ? active->id : QUuid());
            pointerNow = pointerReach(drawPointer, destination);
            redrawn = restRows(*note, *restNow, pictureStamp, pointerNow, destination.size());
        }
        // A playing stack's plate resting at its bottom, drawn alone there, its picture's changes
        // known: from the second frame that rests alike, the underlay and the plate go into the
        // kept bottom, drawn again only where the picture changed, and are laid from there. (A
        // paused canvas draws again for its edits, which the lower layers' cache serves.)
        if (stack && stack->layers && stack->restingBottom && stack->readsAhead && bottomLayer && pictureRests
            && bottomLayer->opacity >= 1 && !bottomLayer->pointerInPlate && bottomLayer->showFootage
            && destination.devicePixelRatio() == 1 && !(lower && (lower->keepBelow == 0 || lower->upperFrom == 0))
            && stack->keptSnapshot && pictureStamp.run != 0) {
            const std::optional<TimelineClip> owner = activeScreenClip(bottomLayer->seconds, snapshot);
            restNow = plateRest(*bottom, snapshot, destination, restingUnderlay, owner ? owner->id : QUuid());
            RestingBottom& kept = *stack->restingBottom;
            // Held by the bottom, the render state is not another one at the same address.
            const bool alike
                = kept.note.rest && kept.snapshot == stack->keptSnapshot && kept.note.rest->equals(*restNow);
            if (!alike || kept.declines) {
                // Only the rest is kept, for the next frame to compare: a plate that moves
                // costs no copies.
                kept.restsAs(stack->keptSnapshot, restNow, alike && kept.declines);
                restNow.reset();
            } else {
                if (kept.image.size() != destination.size() || kept.image.format() != destination.format()) {
                    kept.image = largePagedImage(destination.size(), destination.format());
                    kept.restsAs(stack->keptSnapshot, restNow, false);
                }
                if (kept.image.isNull()) {
                    restNow.reset();
                } else {
                    resting = &kept;
                    redrawn = restRows(kept.note, *restNow, pictureStamp, QRect(), destination.size());
                }
            }
        }
        QImage& below = resting ? resting->image : destination;
        UnderlayNote* belowNote = resting ? &resting->note : note;
        // At rest the underlay is laid again only on the pixels drawn again.
        RowSpans restingRows;
        if (redrawn) {
            restingRows = belowNote->rows;
            belowNote->rows = spansWithin(restingRows, *redrawn);
        }
        // The kept bottom is clear outside its spans; at rest its rows are laid, not its clear band.
        const std::optional<QRect> held = resting ? (redrawn ? std::nullopt : resting->held)
            : stack                               ? stack->heldPixels
                                                  : std::nullopt;
        // The frame kept from below the plate must hold the whole underlay.
        const bool keepsUnderlay = lower && lower->keepBelow == 0;
        QRect covered;
        if (!keepsUnderlay && (!bottomLayer || bottomLayer->opacity >= 1))
            covered = coveredByPlate(
                bottom, destination, bleed, stack ? stack->canvasFrameCornerRadius : std::nullopt, canvasRect);
        if (cast) {
            const QColor black(0, 0, 0);
            const std::uint64_t shadowKey
                = LayerMotion::dropShadowKey(cast->outline, cast->colour, cast->offset, cast->blur, black);
            const QString key = backgroundKey + QStringLiteral("|shadow ") + QString::number(shadowKey);
            shadowUnder = drawSteadyUnderlay(
                below, backgroundKey, key,
                [&](QImage& target) {
                    drawBackgroundInto(target);
                    // As the plate's drawing casts it: on the canvas, antialiased.
                    QPainter shadow(&target);
                    placeOnCanvas(shadow);
                    shadow.setRenderHint(QPainter::Antialiasing);
                    LayerMotion::fillDropShadow(cast->outline, shadow, cast->colour, cast->offset, cast->blur, black);
                },
                covered, held, belowNote);
            // Baked into the kept underlay, the shadow is not drawn on its own again while
            // the plate rests: a full frame less held.
            if (shadowUnder)
                LayerMotion::forgetDropShadow(shadowKey);
        }
        if (!shadowUnder)
            drawUnderlay(below, backgroundKey, drawBackgroundInto, covered, held, gradient, belowNote);
        if (redrawn) {
            belowNote->rows = std::move(restingRows);
            // Another underlay, laid whole or from elsewhere: the frame is drawn whole.
            if (belowNote->laidKey != belowNote->underlayKey || (cast && !shadowUnder)) {
                if (resting)
                    resting->restsAs(nullptr, nullptr, false); // drawn in part: the frame is a first one
                belowNote->forget();
                renderCPU(source, destination, time, snapshot, overlayFrames, camera, stack);
                return;
            }
        }
        const auto drawRestingPlate
            = [&](QPainter& target, const FrameLayer& layer) { drawStackPlate(target, layer, false); };
        if (resting
            && !layRestingBottom(*resting, destination, drawRestingPlate, *bottomLayer, *bottom, placeOnCanvas, picture,
                redrawn, cast && !shadowUnder, bleed, stack->heldPixels)) {
            // Drawn otherwise than the frame it rests with: drawn whole again.
            resting->restsAs(nullptr, nullptr, false);
            renderCPU(source, destination, time, snapshot, overlayFrames, camera, stack);
            return;
        }
        if (resting) {
            resting->note.rest = restNow;
            resting->note.picture = pictureStamp;
            restNow.reset();
            bottomLaid = true;
        }
        if (restNow)
            watch.emplace(destination, picture, redrawn ? &*redrawn : nullptr);
        if (note && !stack->layers)
            reach = reachAboveUnderlay(bottom, cast && !shadowUnder, !roundsBackgroundOnly && backgroundRadius > 0.5,
                time, snapshot, destination);
    }
    QPainter painter(&destination);
    placeOnCanvas(painter);

    // clipContent needs no clip here: without a bleed band the frame is exactly the canvas,
    // so nothing drawn beyond its edges can land in it.

    if (stack && stack->layers) {
        StackPlatePainters plates;
        plates.plate = [&](const FrameLayer& layer) { drawStackPlate(painter, layer, true); };
        plates.pointer = [&](const FrameLayer& layer) {
            const std::optional<TimelineClip> owner = activeScreenClip(layer.seconds, snapshot);
            painter.save();
            applySampleMotion(
                painter, plateRect(owner, layer.seconds, size, layout, snapshot.canvas), layer.transition);
            drawCursorAboveOverlays(painter, layer.seconds, snapshot, zoom, layout, size, PointerOutline::asShown);
            painter.restore();
        };
        StackSpan span;
        std::optional<LowerLayersCache::UpperLayers> upper;
        if (lower) {
            span.first = lower->firstLayer;
            span.keepBelow = lower->keepBelow;
            // Only a frame whose pictures were all in draws alike again.
            span.keep = [&] {
                if (unfinishedPictures() == unfinishedBefore)
                    keptFrame = largePagedCopy(destination);
            };
            upper.emplace(*lower);
            span.upperFrom = lower->upperFrom;
            span.enterUpper = [&] { return upper->enter(destination); };
            span.drewBeyondRows = [&](const std::optional<QRect>& reach) { upper->drewBeyondRows(reach); };
        }
        // The plate is laid with the kept bottom.
        if (bottomLaid)
            span.first = std::max<qsizetype>(span.first, 1);
        drawLayerStack(painter, *stack, snapshot, size, overlayFrames, plates, span);
        if (lower)
            upper->leave(destination, unfinishedPictures() == unfinishedBefore);
    } else {
        const auto drawPlate = [&] {
            if (snapshot.screenClips.isEmpty())
                return;
            const PlateFrame frame = plateFrame(time, snapshot, active, size, sourceSize, layout, zoom);
            for (const PlateLayer& layer : plateLayers(time, snapshot, active, picture, pictureArrived))
                drawPlateLayer(painter, frame, layer, snapshot, size, std::nullopt, false, !shadowUnder);
        };
        drawVisualStack(painter, time, snapshot, size, overlayFrames, true, drawPlate);
        drawPointer(painter);
    }

    const bool cutsCorners = !roundsBackgroundOnly && backgroundRadius > 0.5;
    if (cutsCorners)
        cutFrameCorners(painter, QRectF(QPointF(bleed.left(), bleed.top()), size), backgroundRadius);
    if (lower) {
        // Drawn no more, the destination holds the finished frame kept while its cacheKey holds.
        painter.end();
        LowerLayersCache::finish(
            std::move(*lower), std::move(*drawing), std::move(keptFrame), cutsCorners ? nullptr : &destination);
    }
    if (note) {
        // The destination now equals the underlay laid except within the plate's reach.
        // The plate's picture drawn by the fast road alone, which the watch follows.
        const bool watched = watch && watch->draws() == 1 && watch->declined() == 0;
        if (redrawn && (!watched || !reach || note->laidKey == 0)) {
            // Drawn otherwise than the frame it rests with: drawn whole again.
            painter.end();
            watch.reset();
            note->forget();
            renderCPU(source, destination, time, snapshot, overlayFrames, camera, stack);
            return;
        }
        if (reach && note->laidKey != 0) {
            note->underlayKey = note->laidKey;
            note->rows = rowsOf(*reach, destination.height());
            if (watched && restNow && pictureStamp.run != 0) {
                if (redrawn) {
                    g_restFrames.fetch_add(1, std::memory_order_relaxed);
                    // The plate and its pointer alone drew (the reach), on these pixels only.
                    if (!note->drawings.empty())
                        note->drawings.back().changedRows = std::move(*redrawn);
                } else
                    note->samples = watch->samples();
                note->rest = std::move(restNow);
                note->picture = pictureStamp;
                note->pointerReach = pointerNow;
            } else {
                note->rest.reset();
                note->samples.clear();
            }
        } else {
            note->forget();
        }
    }
}

} // namespace velotrine::ExportFrameRenderer
