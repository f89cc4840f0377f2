#include "Render/Text/StyledTextPainter.h"

#include "Core/Models/ColorHex.h"
#include "Core/Text/ShownTextLimit.h"
#include "Core/Text/TextFrame.h"
#include "Core/Utilities/LruCache.h"
#include "Core/Utilities/NumberText.h"
#include "Platform/Imaging/DropShadow.h"
#include "Platform/Imaging/GaussianBlur.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Text/RecentlyComputed.h"
#include "Render/Text/TextBoxLayout.h"
#include "Render/Text/TextBoxSprites.h"

#include <QDataStream>
#include <QJsonDocument>
#include <QLineF>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>

namespace velotrine::StyledTextPainter {

namespace {

QPainterPath roundedRect(const QRectF& rect, double radius)
{
    const double r = std::min({ std::max(radius, 0.0), rect.width() / 2, rect.height() / 2 });
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(rect, r, r);
    return path;
}

QPen strokePen(const AttributedText& text)
{
    QPen pen(text.strokeColor, text.strokeWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// One painted piece of the text: its glyph outline and paint.
struct PaintedPiece {
    QPainterPath path;
    QColor color;
    bool underline = false;
    QRectF underlineRect;
};

// The glyphs of a line's range [from, to) in the paint of the character at `paintAt`, offset.
PaintedPiece pieceOf(const TextFrame& frame, const TextFrame::Line& line, qsizetype from, qsizetype to,
    qsizetype paintAt, const QPointF& offset)
{
    const AttributedText& text = frame.text();
    PaintedPiece piece;
    piece.color = text.colorAt(paintAt);
    piece.underline = text.underlineAt(paintAt);
    piece.path = frame.glyphPath(line, from, to - from).translated(offset);
    if (piece.underline) {
        const double x0 = frame.offsetOf(line, from);
        const double x1 = frame.offsetOf(line, to);
        piece.underlineRect = QRectF(offset.x() + line.origin.x() + std::min(x0, x1),
            offset.y() + line.origin.y() + frame.underlineOffset(), std::abs(x1 - x0), frame.underlineThickness());
    }
    return piece;
}

// Glyph outlines of the frame's drawn lines, one piece per change of paint, offset. A
// truncated line keeps the paint of each character it shows; its "…" takes the text's first.
QList<PaintedPiece> piecesOf(const TextFrame& frame, const QPointF& offset)
{
    const QList<qsizetype> boundaries = frame.text().paintBoundaries();
    QList<PaintedPiece> pieces;
    for (const TextFrame::Line& line : frame.lines()) {
        const qsizetype lineEnd = line.start + line.length;
        auto it = std::upper_bound(boundaries.cbegin(), boundaries.cend(), line.start);
        qsizetype from = line.start;
        while (from < lineEnd) {
            const qsizetype to = it == boundaries.cend() ? lineEnd : std::min(*it, lineEnd);
            if (it != boundaries.cend())
                ++it;
            if (to <= from)
                continue;
            pieces.append(pieceOf(frame, line, from, to, from, offset));
            from = to;
        }
        if (line.ellipsisLength > 0)
            pieces.append(pieceOf(frame, line, lineEnd, lineEnd + line.ellipsisLength, 0, offset));
    }
    return pieces;
}

void paintPieces(QPainter& painter, const QList<PaintedPiece>& pieces, const AttributedText& text)
{
    for (const PaintedPiece& piece : pieces) {
        if (!text.strokeOnlyPass && piece.color.alpha() > 0) {
            painter.fillPath(piece.path, piece.color);
            if (piece.underline)
                painter.fillRect(piece.underlineRect, piece.color);
        }
        if (text.stroked && text.strokeWidth > 0)
            painter.strokePath(piece.path, strokePen(text));
    }
}

// The pixels of the painter's target, where it has any (an image, a pixmap, a widget): nothing
// beyond them is ever seen, so no picture drawn for them needs to be larger.
std::optional<QRect> visiblePixels(const QPainter& painter)
{
    const QPaintDevice* target = painter.device();
    if (!target)
        return std::nullopt;
    switch (target->devType()) {
    case QInternal::Image:
    case QInternal::Pixmap:
    case QInternal::Widget:
        return QRect(0, 0, target->width(), target->height());
    default:
        return std::nullopt;
    }
}

struct ByteArrayHash {
    size_t operator()(const QByteArray& key) const { return qHash(key); }
};

// A shadowed run's layer and its shadow, as composited.
struct ShadowedLayer {
    QImage layer;
    QImage shadow;
};

// Counted for picturesMade and largestPicturePixels.
std::atomic<std::uint64_t> madePictures { 0 };
std::atomic<std::int64_t> largestPixels { 0 };

void notePicture(const QImage& image)
{
    const std::int64_t pixels = std::int64_t(image.width()) * image.height();
    std::int64_t seen = largestPixels.load(std::memory_order_relaxed);
    while (pixels > seen && !largestPixels.compare_exchange_weak(seen, pixels, std::memory_order_relaxed)) { }
}

// Shadowed runs by everything that decides their two pictures: a turned or scaled text misses
// the box sprites below, and blurring its shadow again on every frame was most of its cost.
LruCache<QByteArray, ShadowedLayer, ByteArrayHash>& shadowedLayers()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<LruCache<QByteArray, ShadowedLayer, ByteArrayHash>>(
        ExportFrameRenderer::KeptCacheKind::textShadows, 256);
}

// The pieces' outlines and paint, exactly.
QByteArray piecesKeyOf(const QList<PaintedPiece>& pieces)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << qint64(pieces.size());
    for (const PaintedPiece& piece : pieces)
        out << piece.path << piece.color << piece.underline << piece.underlineRect;
    return key;
}

// The pieces (by their key), the paint paintPieces reads, the shadow and the device
// placement, exactly.
QByteArray shadowedLayerKey(
    const QByteArray& piecesKey, const AttributedText& text, const QTransform& transform, const QRect& device)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << transform << device << text.strokeOnlyPass << text.stroked << text.strokeWidth << text.strokeColor
        << text.shadow->color << text.shadow->blur << text.shadow->offset;
    key.append(piecesKey);
    return key;
}

// Pieces with their shadow first, as the text system draws a shadowed run. The pieces are
// rasterised once into a layer that both casts the shadow and is then composited.
// `piecesKey`, when given, is piecesKeyOf(pieces) kept with them.
void paintWithShadow(QPainter& painter, const QList<PaintedPiece>& pieces, const AttributedText& text,
    const QByteArray* piecesKey = nullptr)
{
    if (!text.shadow || text.shadow->color.alpha() == 0 || !painter.transform().isAffine()) {
        paintPieces(painter, pieces, text);
        return;
    }
    QRectF bounds;
    for (const PaintedPiece& piece : pieces) {
        bounds |= piece.path.boundingRect();
        if (piece.underline)
            bounds |= piece.underlineRect;
    }
    const double grow = (text.stroked ? text.strokeWidth : 0) + 2;
    bounds.adjust(-grow, -grow, grow, grow);
    const double blur = text.shadow->blur;
    const QPointF offset = text.shadow->offset;
    const double margin = std::ceil(3 * blur / 2 + std::abs(offset.x()) + std::abs(offset.y())) + 2;
    QRect device = painter.transform().mapRect(bounds.adjusted(-margin, -margin, margin, margin)).toAlignedRect();
    // Glyphs within the shadow's reach of the target still cast into it; the rest are not seen.
    if (const std::optional<QRect> visible = visiblePixels(painter)) {
        const int reach = int(margin);
        device &= visible->adjusted(-reach, -reach, reach, reach);
        if (device.isEmpty())
            return;
    }
    const qint64 pixels = qint64(device.width()) * device.height();
    if (!bounds.isValid() || pixels <= 0 || pixels > kMaxBlurBitmapPixels) {
        paintPieces(painter, pieces, text);
        return;
    }
    const QByteArray key
        = shadowedLayerKey(piecesKey ? *piecesKey : piecesKeyOf(pieces), text, painter.transform(), device);
    std::optional<ShadowedLayer> drawn = shadowedLayers().get(key);
    if (!drawn) {
        QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter layerPainter(&layer);
            layerPainter.setRenderHint(QPainter::Antialiasing);
            layerPainter.translate(-device.topLeft());
            layerPainter.setTransform(painter.transform(), true);
            paintPieces(layerPainter, pieces, text);
        }
        const QImage shadow = dropShadowOf(layer, text.shadow->color, blur, offset);
        notePicture(layer);
        notePicture(shadow);
        drawn = ShadowedLayer { layer, shadow };
        ++madePictures;
        shadowedLayers().insert(key, *drawn, size_t(layer.sizeInBytes() + shadow.sizeInBytes()));
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(device.topLeft(), drawn->shadow);
    painter.drawImage(device.topLeft(), drawn->layer);
    painter.restore();
}

TextBoxLayout::Options boxLayoutOptions(const TextPathLayout::BoxOptions& options)
{
    TextBoxLayout::Options layout;
    layout.maxLines = options.maxLines;
    layout.truncateTail = options.truncate == TextClipStyle::Truncate::ellipsis;
    return layout;
}

// Exactly equal, number by number (QRectF and QPointF compare fuzzily).
bool sameAttributedText(const AttributedText& a, const AttributedText& b)
{
    const auto sameShadow = [](const std::optional<TextShadow>& x, const std::optional<TextShadow>& y) {
        if (x.has_value() != y.has_value())
            return false;
        return !x
            || (x->blur == y->blur && x->offset.x() == y->offset.x() && x->offset.y() == y->offset.y()
                && x->color == y->color);
    };
    const auto sameRuns = [](const QList<TextRunPaint>& x, const QList<TextRunPaint>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const TextRunPaint& r, const TextRunPaint& t) {
            return r.start == t.start && r.length == t.length && r.color == t.color && r.underline == t.underline;
        });
    };
    return a.fontSize == b.fontSize && a.text == b.text && a.font == b.font && a.alignment == b.alignment
        && a.truncateTail == b.truncateTail && a.lineHeightMultiple == b.lineHeightMultiple
        && a.paragraphSpacing == b.paragraphSpacing && a.kerning == b.kerning && a.foreground == b.foreground
        && a.stroked == b.stroked && a.strokeOnlyPass == b.strokeOnlyPass && a.strokeWidth == b.strokeWidth
        && a.strokeColor == b.strokeColor && sameShadow(a.shadow, b.shadow) && sameRuns(a.runs, b.runs);
}

// Everything a box's layout and its painted pieces are made from.
struct BoxLayoutInputs {
    AttributedText text;
    QRectF box;
    TextClipStyle::VerticalAnchor vertical = TextClipStyle::VerticalAnchor::top;
    TextBoxLayout::Options options;

    bool operator==(const BoxLayoutInputs& other) const
    {
        return box.x() == other.box.x() && box.y() == other.box.y() && box.width() == other.box.width()
            && box.height() == other.box.height() && vertical == other.vertical
            && options.maxLines == other.options.maxLines && options.truncateTail == other.options.truncateTail
            && options.overflow == other.options.overflow && sameAttributedText(text, other.text);
    }
};

struct LaidOutBox {
    std::optional<TextBoxLayout> layout;
    QList<PaintedPiece> pieces;
    QByteArray piecesKey; // piecesKeyOf(pieces)
    std::size_t bytes = 0; // what it holds, roughly
};

// A laid-out character holds its glyph, advance, offset and attributes in the text layout.
constexpr std::size_t kLayoutBytesPerCharacter = 96;
// The boxes a drawing thread keeps: more than a frame of texts, and never more memory than this.
constexpr std::size_t kLaidOutBoxesKept = 128;
constexpr std::size_t kLaidOutBoxBytes = std::size_t(32) << 20;

std::size_t bytesHeldBy(const LaidOutBox& laid)
{
    std::size_t bytes = sizeof(LaidOutBox) + std::size_t(laid.piecesKey.size());
    for (const PaintedPiece& piece : laid.pieces)
        bytes += sizeof(PaintedPiece) + std::size_t(piece.path.elementCount()) * sizeof(QPainterPath::Element);
    if (laid.layout)
        bytes += std::size_t(laid.layout->frame->text().text.size()) * kLayoutBytesPerCharacter;
    return bytes;
}

// Bumped by clearCaches, so every thread lays its boxes out again.
std::atomic<int> laidOutGeneration { 0 };

// The boxes a thread drew lately, laid out and cut into pieces: a still or merely moved text
// is not laid out again every frame. Per thread, because a text layout and its outlines are
// not read from two threads at once.
LaidOutBox laidOutBox(const AttributedText& source, const QRectF& box, TextClipStyle::VerticalAnchor vertical,
    const TextPathLayout::BoxOptions& options)
{
    struct Kept {
        int generation = 0;
        std::list<std::pair<BoxLayoutInputs, LaidOutBox>> boxes; // most recent first
        std::size_t bytes = 0; // of every kept box
    };
    thread_local Kept kept;
    const int generation = laidOutGeneration.load(std::memory_order_relaxed);
    if (kept.generation != generation) {
        kept.boxes.clear();
        kept.bytes = 0;
        kept.generation = generation;
    }
    BoxLayoutInputs inputs { source, box, vertical, boxLayoutOptions(options) };
    for (auto entry = kept.boxes.begin(); entry != kept.boxes.end(); ++entry) {
        if (entry->first == inputs) {
            kept.boxes.splice(kept.boxes.begin(), kept.boxes, entry);
            return kept.boxes.front().second;
        }
    }
    LaidOutBox laid;
    ++madePictures;
    laid.layout = TextBoxLayout::make(source, box, vertical, inputs.options);
    if (laid.layout) {
        laid.pieces = piecesOf(*laid.layout->frame, laid.layout->origin);
        laid.piecesKey = piecesKeyOf(laid.pieces);
    }
    laid.bytes = bytesHeldBy(laid);
    kept.bytes += laid.bytes;
    kept.boxes.emplace_front(std::move(inputs), std::move(laid));
    // The box just made stays, however large: it is drawn now.
    while (kept.boxes.size() > 1 && (kept.boxes.size() > kLaidOutBoxesKept || kept.bytes > kLaidOutBoxBytes)) {
        kept.bytes -= kept.boxes.back().second.bytes;
        kept.boxes.pop_back();
    }
    return kept.boxes.front().second;
}

void drawBoxedImpl(const AttributedText& source, const QRectF& box, TextClipStyle::VerticalAnchor vertical,
    QPainter& painter, const AttributedText* clipStroke, const TextPathLayout::BoxOptions& options, bool decorations)
{
    const LaidOutBox laid = laidOutBox(source, box, vertical, options);
    const std::optional<TextBoxLayout>& layout = laid.layout;
    if (!layout)
        return;
    const auto& frame = layout->frame;
    const auto& lines = frame->lines();
    const AttributedText& text = frame->text();
    const double blockTop = layout->blockTop;
    const double blockHeight = layout->blockHeight;
    const QPointF offset = layout->origin;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(QRectF(box.left() - 6, blockTop - 6, box.width() + 12, blockHeight + 12), Qt::IntersectClip);

    if (decorations && options.lineBackgroundFill) {
        for (const auto& line : lines) {
            if (!(line.width > 0.5))
                continue;
            const QRectF rect(offset.x() + line.origin.x() - options.lineBackgroundPadX,
                offset.y() + line.origin.y() - line.ascent - options.lineBackgroundPadY,
                line.width + 2 * options.lineBackgroundPadX,
                line.ascent + line.descent + 2 * options.lineBackgroundPadY);
            painter.fillPath(roundedRect(rect, options.lineBackgroundCornerRadius), *options.lineBackgroundFill);
        }
    }
    if (decorations && options.highlightRange && options.highlightFill && options.highlightRange->length > 0) {
        const qsizetype from = options.highlightRange->location;
        const qsizetype to = from + options.highlightRange->length;
        for (const auto& line : lines) {
            const qsizetype start = std::max(from, line.start);
            const qsizetype end = std::min(to, line.start + line.length);
            if (end <= start)
                continue;
            const double x0 = frame->offsetOf(line, start);
            const double x1 = frame->offsetOf(line, end);
            const QRectF rect(offset.x() + line.origin.x() + std::min(x0, x1) - options.highlightPadX,
                offset.y() + line.origin.y() - line.ascent - options.highlightPadY,
                std::abs(x1 - x0) + 2 * options.highlightPadX, line.ascent + line.descent + 2 * options.highlightPadY);
            painter.fillPath(roundedRect(rect, options.highlightCornerRadius), *options.highlightFill);
        }
    }
    paintWithShadow(painter, laid.pieces, text, &laid.piecesKey);

    if (clipStroke && !clipStroke->text.isEmpty()) {
        painter.save();
        QPainterPath glyphs = frame->glyphPath().translated(offset);
        glyphs.setFillRule(Qt::WindingFill);
        painter.setClipPath(glyphs, Qt::IntersectClip);
        AttributedText stroke = ShownTextLimit::shownIn(*clipStroke, box.size());
        stroke.truncateTail = text.truncateTail;
        const auto strokeFrame = TextFrame::make(stroke, box.width(), options.maxLines);
        paintPieces(painter, piecesOf(*strokeFrame, offset), stroke);
        painter.restore();
    }
    painter.restore();
}

// Where the block of laid-out lines sits, as drawBoxed places it.
std::optional<QRectF> blockRect(const AttributedText& source, const QRectF& box, TextClipStyle::VerticalAnchor vertical,
    const TextPathLayout::BoxOptions& options)
{
    const std::optional<TextBoxLayout> layout = laidOutBox(source, box, vertical, options).layout;
    if (!layout)
        return std::nullopt;
    return QRectF(box.left() - 6, layout->blockTop - 6, box.width() + 12, layout->blockHeight + 12);
}

// The text as one unbroken line: the measure and glyph source of text on a path `length` long.
std::shared_ptr<const TextFrame> singleLine(const AttributedText& text, double length)
{
    AttributedText line = ShownTextLimit::shownIn(text, QSizeF(length, text.fontSize));
    line.alignment = TextClipStyle::Alignment::left;
    line.text.replace(u'\n', u' ');
    return TextFrame::make(line, 1e7, 1);
}

void drawOnPath(QPainter& painter, const AttributedText& text, const QList<QPointF>& points, double startT,
    TextClipStyle::Alignment alignment, const AttributedText* clipOutline = nullptr)
{
    double length = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        length += QLineF(points[i - 1], points[i]).length();
    const auto frame = singleLine(text, length);
    if (frame->lines().isEmpty())
        return;
    const TextFrame::Line& line = frame->lines().first();
    auto measure = [&](qsizetype start, qsizetype length) {
        return frame->offsetOf(line, start + length) - frame->offsetOf(line, start);
    };
    // Clusters are measured by their own offsets in the laid-out line.
    QList<TextPathLayout::GlyphPlacement> placements;
    {
        qsizetype cursor = 0;
        const QString display = frame->text().text;
        placements = TextPathLayout::place(
            display,
            [&](QStringView cluster) {
                const double advance = measure(cursor, cluster.size());
                cursor += cluster.size();
                return advance;
            },
            points, startT, alignment);
    }
    const double verticalShift = 0.35 * (line.ascent - line.descent);
    for (const auto& placement : placements) {
        const double clusterX = frame->offsetOf(line, placement.start);
        QPainterPath glyph = frame->glyphPath(line, placement.start, placement.length);
        // Local space: the cluster's advance centred on the path point, baseline below it.
        glyph.translate(-line.origin.x() - clusterX - placement.width / 2, -line.origin.y() + verticalShift);
        painter.save();
        painter.translate(placement.position);
        painter.rotate(placement.angle * 180 / M_PI);
        PaintedPiece piece { glyph, text.colorAt(placement.start), false, {} };
        paintWithShadow(painter, { piece }, text);
        if (clipOutline) {
            painter.setClipRect(
                QRectF(-placement.width / 2, verticalShift - line.ascent, placement.width, line.ascent + line.descent),
                Qt::IntersectClip);
            PaintedPiece outline { glyph, QColor(0, 0, 0, 0), false, {} };
            paintPieces(painter, { outline }, *clipOutline);
        }
        painter.restore();
    }
}

// Where a box's text is laid out: the box less its padding, with the style's line limit and
// truncation, at the style's size on a canvas of `canvasHeight`.
struct BoxTextPlace {
    double scale = 1; // canvas height / 1080
    double fontSize = 10;
    double padding = 0;
    QRectF textRect;
    TextPathLayout::BoxOptions options;
};

BoxTextPlace boxTextPlace(const TextClipStyle& style, const QRectF& box, double canvasHeight)
{
    BoxTextPlace place;
    place.scale = canvasHeight / 1080;
    place.fontSize = std::max(style.fontSize * place.scale, 10.0);
    place.padding = std::max(style.padding, 0.0) * place.scale;
    place.textRect = box.adjusted(place.padding, place.padding, -place.padding, -place.padding);
    place.options.maxLines = style.maxLines;
    place.options.truncate = style.truncate;
    return place;
}

} // namespace

void drawBoxed(const AttributedText& text, const QRectF& box, TextClipStyle::VerticalAnchor vertical, QPainter& painter,
    const AttributedText* clipStroke, const TextPathLayout::BoxOptions& options, bool decorations)
{
    drawBoxedImpl(text, box, vertical, painter, clipStroke, options, decorations);
}

void drawBlurred(
    QPainter& painter, const QRectF& drawnBox, double radius, const std::function<void(QPainter&)>& drawing)
{
    const double margin = std::ceil(3 * radius);
    // The blur reaches `margin` into the target from what lies beyond it; the rest is not seen.
    QRectF box = drawnBox;
    if (const std::optional<QRect> visible = visiblePixels(painter)) {
        bool invertible = false;
        const QTransform toPainter = painter.transform().inverted(&invertible);
        if (invertible) {
            box &= toPainter.mapRect(QRectF(*visible)).adjusted(-margin, -margin, margin, margin);
            if (box.isEmpty())
                return;
        }
    }
    const double k = shownScale(painter);
    const double width = std::ceil((box.width() + 2 * margin) * k);
    const double height = std::ceil((box.height() + 2 * margin) * k);
    const bool drawable = std::isfinite(width) && std::isfinite(height) && radius <= kMaxGlyphBlurRadius
        && std::max(width, 2.0) * std::max(height, 2.0) <= double(kMaxBlurBitmapPixels);
    if (!drawable) {
        drawing(painter);
        return;
    }
    QImage bitmap(int(std::max(width, 2.0)), int(std::max(height, 2.0)), QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        drawing(painter);
        return;
    }
    notePicture(bitmap);
    bitmap.fill(Qt::transparent);
    {
        QPainter offscreen(&bitmap);
        offscreen.setRenderHint(QPainter::Antialiasing);
        offscreen.scale(k, k);
        offscreen.translate(margin - box.left(), margin - box.top());
        drawing(offscreen);
    }
    gaussianBlur(bitmap, radius * k, EdgeMode::transparent);
    painter.drawImage(QRectF(box.left() - margin, box.top() - margin, bitmap.width() / k, bitmap.height() / k), bitmap);
}

double shownScale(const QPainter& painter)
{
    const double scale = std::sqrt(std::abs(painter.transform().determinant()));
    return std::isfinite(scale) && scale > 1e-3 ? std::min(scale, 1.0) : 1.0;
}

void clearCaches()
{
    TextBoxSprites::sprites().clear();
    shadowedLayers().clear();
    laidOutGeneration.fetch_add(1, std::memory_order_relaxed);
    largestPixels.store(0);
}

std::uint64_t picturesMade() { return madePictures.load(); }

std::int64_t largestPicturePixels() { return largestPixels.load(); }

void draw(const TextClipStyle& style, QPainter& painter, const QRectF& box, double canvasHeight,
    const QList<QPointF>& pathPoints, std::optional<double> time, double clipStart, double clipEnd)
{
    drawWithActiveWord(style, painter, box, canvasHeight, pathPoints,
        time ? style.activeWordIndex(*time, clipStart, clipEnd) : std::nullopt);
}

qsizetype drawnWordCount(const TextClipStyle& style, const QRectF& box, double canvasHeight,
    const QList<QPointF>& pathPoints, const QList<WordRange>& words)
{
    // Text on a path or an arch is placed glyph by glyph along it: every word may be drawn.
    if (pathPoints.size() >= 2 || style.warpAmount > 0.02)
        return words.size();
    const BoxTextPlace place = boxTextPlace(style, box, canvasHeight);
    // The words' paint moves no line break: the drawing's lines, whatever its active word.
    const AttributedText text
        = StyledText::attributedString(style, place.fontSize, place.scale, StrokePaint::fill(), std::nullopt);
    const std::optional<TextBoxLayout> layout
        = laidOutBox(text, place.textRect, style.verticalAlign, place.options).layout;
    qsizetype drawnEnd = 0;
    if (layout) {
        // An ellipsis line is painted with its first character's paint.
        for (const TextFrame::Line& line : layout->frame->lines())
            drawnEnd = std::max(drawnEnd, line.start + std::max<qsizetype>(line.length, 1));
    }
    return std::lower_bound(words.begin(), words.end(), drawnEnd, [](const WordRange& word, qsizetype end) {
        return word.location < end;
    }) - words.begin();
}

void drawWithActiveWord(const TextClipStyle& style, QPainter& painter, const QRectF& box, double canvasHeight,
    const QList<QPointF>& pathPoints, std::optional<qsizetype> activeWord)
{
    const BoxTextPlace textPlace = boxTextPlace(style, box, canvasHeight);
    const double s = textPlace.scale;
    const double F = textPlace.fontSize;

    std::optional<WordPaint> wordPaint;
    std::optional<WordRange> highlightRange;
    if (activeWord) {
        wordPaint = WordPaint::of(style.wordEmphasis, *activeWord);
        if (style.wordEmphasis == TextClipStyle::WordEmphasis::highlight) {
            const QList<WordRange> words = TextClipStyle::wordRanges(style.displayText());
            if (*activeWord >= 0 && *activeWord < words.size())
                highlightRange = words[*activeWord];
        }
    }
    const bool stroked = style.strokeWidth > 0.2 && style.strokeOpacity > 0.01;
    const AttributedText fill = StyledText::attributedString(style, F, s, StrokePaint::fill(), wordPaint);
    std::optional<AttributedText> outline;
    AttributedText main = fill;
    if (stroked) {
        outline = StyledText::attributedString(style, F, s, StrokePaint::strokeOnly(2), std::nullopt);
        main = StyledText::attributedString(style, F, s, StrokePaint::fillAndStroke(), wordPaint);
    }
    QColor highlightFill = ColorHex::nsColor(style.highlightHex).value_or(StyledText::fallbackHighlight());
    if (StyledText::srgbLuminance(highlightFill) < 0.14)
        highlightFill = StyledText::fallbackHighlight();
    highlightFill.setAlphaF(float(std::max(std::min(style.activeWord.opacity, 1.0), 0.82)));

    QList<QPointF> path = pathPoints;
    if (path.size() < 2 && style.warpAmount > 0.02)
        path = TextPathLayout::archWarpPoints(box, style.warpAmount);

    auto passes = [&](QPainter& target) {
        target.setRenderHint(QPainter::Antialiasing);
        const auto alignment = style.strokeAlignment;
        if (path.size() >= 2) {
            const double startT = std::clamp(style.pathOffset, 0.0, 1.0);
            if (stroked && alignment == ShapeClipStyle::StrokeAlignment::inside) {
                drawOnPath(target, fill, path, startT, style.alignment, &*outline);
            } else if (stroked && alignment == ShapeClipStyle::StrokeAlignment::outside) {
                drawOnPath(target, *outline, path, startT, style.alignment);
                drawOnPath(target, fill, path, startT, style.alignment);
            } else {
                drawOnPath(target, main, path, startT, style.alignment);
            }
            return;
        }
        const double corner = std::max(style.cornerRadius, 0.0) * s;
        std::optional<QColor> background;
        if (style.backgroundHex) {
            if (auto parsed = ColorHex::nsColor(*style.backgroundHex)) {
                parsed->setAlphaF(float(std::clamp(style.backgroundOpacity, 0.0, 1.0)));
                background = parsed;
            }
        }
        if (background && style.backgroundLayout == TextClipStyle::BackgroundLayout::box) {
            QPainterPath rect;
            rect.setFillRule(Qt::WindingFill);
            rect.addRoundedRect(box, std::min(box.width() / 2, corner), std::min(box.height() / 2, corner));
            target.fillPath(rect, *background);
        }
        const QRectF& textRect = textPlace.textRect;
        TextPathLayout::BoxOptions options = textPlace.options;
        if (style.wordEmphasis == TextClipStyle::WordEmphasis::highlight)
            options.highlightRange = highlightRange;
        options.highlightFill = highlightFill;
        options.highlightCornerRadius = std::max(4 * s, std::min(0.28 * F, corner));
        options.highlightPadX = std::max(0.22 * F, 3.0);
        options.highlightPadY = std::max(0.14 * F, 2.5);
        if (style.backgroundLayout == TextClipStyle::BackgroundLayout::lines)
            options.lineBackgroundFill = background;
        options.lineBackgroundCornerRadius = corner;
        options.lineBackgroundPadX = textPlace.padding;
        options.lineBackgroundPadY = textPlace.padding;
        // Backgrounds and the highlight box belong under the first pass only: repainting
        // them would darken a translucent background and cover an outside stroke.
        if (stroked && alignment == ShapeClipStyle::StrokeAlignment::inside) {
            drawBoxed(fill, textRect, style.verticalAlign, target, &*outline, options);
        } else if (stroked && alignment == ShapeClipStyle::StrokeAlignment::outside) {
            drawBoxed(*outline, textRect, style.verticalAlign, target, nullptr, options);
            drawBoxed(fill, textRect, style.verticalAlign, target, nullptr, options, false);
        } else {
            drawBoxed(main, textRect, style.verticalAlign, target, nullptr, options);
        }
    };

    const double blur = std::max(style.glyphBlur, 0.0) * s;
    const bool blurred = blur > 0.45;
    auto render = [&](QPainter& target) {
        if (blurred)
            drawBlurred(target, box, blur, passes);
        else
            passes(target);
    };

    // Box text is drawn once into a cached bitmap of the device pixels it covers, drawn there
    // with the painter's own transform (turned and scaled too) moved by whole pixels, so it is
    // identical to drawing it directly: a title that does not change is laid out and drawn once,
    // not on every frame.
    const QTransform& transform = painter.transform();
    if (path.size() < 2 && transform.isAffine() && transform.isInvertible()) {
        const TextBoxSprites::Inputs inputs { style, wordPaint ? int(wordPaint->activeIndex) : -1, box.x(), box.y(),
            box.width(), box.height(), canvasHeight, transform, visiblePixels(painter).value_or(QRect()) };
        const TextBoxSprites::Place place = TextBoxSprites::places().get(inputs, [&] {
            QRectF region = box;
            if (const auto block = blockRect(main, textPlace.textRect, style.verticalAlign, textPlace.options))
                region |= *block;
            if (blurred) {
                const double margin = std::ceil(3 * blur) + 1;
                region.adjust(-margin, -margin, margin, margin);
            }
            QRectF deviceRegion = transform.mapRect(region);
            // A text hanging far over its box is kept only where it is seen.
            if (!inputs.visible.isNull())
                deviceRegion &= QRectF(inputs.visible);
            TextBoxSprites::Place found;
            found.pixels = deviceRegion.toAlignedRect();
            found.unseen = !inputs.visible.isNull() && found.pixels.isEmpty();
            const qint64 area = qint64(found.pixels.width()) * found.pixels.height();
            found.fits = area > 0 && area <= kMaxBlurBitmapPixels / 4 && std::isfinite(deviceRegion.width());
            if (!found.fits)
                return found;
            const QPointF origin = transform.map(box.topLeft());
            const double fractionX = origin.x() - std::floor(origin.x());
            const double fractionY = origin.y() - std::floor(origin.y());
            found.key = QJsonDocument(style.toJson()).toJson(QJsonDocument::Compact);
            found.key += '|';
            found.key += QByteArray::number(inputs.wordIndex);
            for (double value :
                { box.width(), box.height(), canvasHeight, transform.m11(), transform.m12(), transform.m21(),
                    transform.m22(), fractionX, fractionY, double(found.pixels.x()) - std::floor(origin.x()),
                    double(found.pixels.y()) - std::floor(origin.y()), double(found.pixels.width()),
                    double(found.pixels.height()) }) {
                found.key += '|';
                found.key += QByteArray::fromStdString(shortestText(value));
            }
            return found;
        });
        if (place.unseen)
            return;
        if (place.fits) {
            const QRect& pixels = place.pixels;
            const QByteArray& key = place.key;
            auto& cache = TextBoxSprites::sprites();
            std::optional<QImage> sprite = cache.get(key);
            if (!sprite) {
                QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter offscreen(&image);
                    offscreen.setRenderHints(painter.renderHints() | QPainter::Antialiasing);
                    offscreen.setTransform(transform * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
                    render(offscreen);
                }
                cache.insert(key, image, size_t(image.sizeInBytes()));
                notePicture(image);
                ++madePictures;
                sprite = image;
            }
            painter.save();
            painter.resetTransform();
            painter.drawImage(pixels.topLeft(), *sprite);
            painter.restore();
            return;
        }
    }
    painter.save();
    render(painter);
    painter.restore();
}

} // namespace velotrine::StyledTextPainter
