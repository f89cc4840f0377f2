#include "Render/Layers/TextItemLooks.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Text/ResolvedTextPath.h"
#include "Core/Text/TextBoxFitting.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Masks/LayerMasks.h"
#include "Render/Text/RecentlyComputed.h"
#include "Render/Text/StyledTextPainter.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

// A fitted box measures its text: the same text on every frame of a clip measures the same.
struct FittingInputs {
    TextClipStyle style;
    LayerTransform pose;
    double width = 0;
    double height = 0;
    bool clamps = false;
    bool operator==(const FittingInputs&) const = default;
};

struct FittingHash {
    std::size_t operator()(const FittingInputs& in) const
    {
        return qHashMulti(0, in.style.text, in.style.fontSize, in.pose.x, in.pose.y, in.pose.width, in.pose.height,
            in.width, in.height);
    }
};

LayerTransform fittedTransform(const FittingInputs& inputs)
{
    // More than a frame holds: with fewer, each text pushed out the next and none was found.
    static RecentlyComputed<FittingInputs, LayerTransform, FittingHash> recent(256);
    return recent.get(inputs, [&] {
        return TextBoxFitting::fittedTransform(inputs.style, inputs.pose, inputs.width, inputs.height, inputs.clamps);
    });
}

// QPointF compares fuzzily: the same pixels need the same numbers.
bool samePoints(const QList<QPointF>& a, const QList<QPointF>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const QPointF& p, const QPointF& q) { return p.x() == q.x() && p.y() == q.y(); });
}

} // namespace

bool TextItemLooks::Look::operator==(const Look& other) const
{
    return shown == other.shown && style == other.style && pose == other.pose && samePoints(path, other.path)
        && motion == other.motion && activeWord == other.activeWord && groupTime == other.groupTime;
}

std::size_t TextItemLooks::LookHash::operator()(const Look& look) const
{
    // The style's text is compared, not hashed: hashing a book on every sample cost more than
    // drawing its few looks.
    return qHashMulti(0, look.shown, look.style.text.size(), look.pose.x, look.pose.y, look.pose.width,
        look.pose.height, look.pose.rotation, look.pose.opacity, look.path.size(), look.motion.opacity,
        look.motion.offsetX, look.motion.offsetY, look.motion.scale, look.motion.rotation, look.activeWord.value_or(-1),
        look.groupTime.value_or(-1));
}

TextItemLooks::TextItemLooks(const ExportRenderSnapshot& snapshot, const TextExportItem& item, const QSizeF& canvasSize,
    const LayerDrawOptions& options)
    : m_snapshot(snapshot)
    , m_item(item)
    , m_canvasSize(canvasSize)
    , m_laidOutSize(canvasSize)
    , m_options(options)
{
    // A canvas drawn at another size than its snapshot's (the editor's stage at its device
    // pixels) lays its texts out at the snapshot's size and scales them.
    const QSizeF laidOut = snapshot.renderSize;
    m_scaled = laidOut.width() >= 1 && laidOut.height() >= 1 && canvasSize.width() > 0 && canvasSize.height() > 0
        && (std::abs(laidOut.width() - canvasSize.width()) > 0.5
            || std::abs(laidOut.height() - canvasSize.height()) > 0.5);
    if (m_scaled)
        m_laidOutSize = laidOut;
}

TextItemLooks::Look TextItemLooks::look(double time)
{
    Look look;
    const TimelineClip* clip = m_snapshot.findClip(m_item.clipID);
    const CompoundLayer::ClipLookups lookups = m_snapshot.clipLookups();
    if (!clip || !CompoundLayer::isLayerVisible(*clip, time, lookups))
        return look;
    look.shown = true;
    const double local = time - m_item.start;
    look.style = LayerKeyframeSampler::textStyle(local, m_item.style, m_item.keyframes, m_item.autoAnimate)
                     .value_or(m_item.style);
    LayerTransform pose
        = LayerKeyframeSampler::transform(local, m_item.transform, m_item.keyframes, m_item.autoAnimate);
    if (look.style.boxSizing != TextClipStyle::BoxSizing::fixed && !look.style.pathClipID)
        pose = fitted(look.style, pose);
    pose.opacity = effectiveOpacity(pose, *clip, time, lookups) * m_options.opacity;
    look.pose = pose;
    look.path = resolvedTextPath(m_snapshot.timelineClips, look.style, time, m_laidOutSize);
    if (!m_options.motionHeld)
        look.motion = look.style.motionSample(time, m_item.start, m_item.end);
    if (const TimelineClip* group = CompoundLayer::clippingGroup(*clip, lookups); group && group->clipsToBounds)
        look.groupTime = time;
    look.activeWord = shownWord(look, time);
    return look;
}

void TextItemLooks::draw(QPainter& painter, const Look& look) const
{
    if (!m_scaled) {
        drawLaidOut(painter, look);
        return;
    }
    painter.save();
    painter.scale(m_canvasSize.width() / m_laidOutSize.width(), m_canvasSize.height() / m_laidOutSize.height());
    drawLaidOut(painter, look);
    painter.restore();
}

void TextItemLooks::drawLaidOut(QPainter& painter, const Look& look) const
{
    const TimelineClip* clip = m_snapshot.findClip(m_item.clipID);
    if (!look.shown || !clip)
        return;
    const double w = m_laidOutSize.width();
    const double h = m_laidOutSize.height();
    const auto drawText = [&](QPainter& target) {
        if (look.path.size() < 2) {
            // The canvas's box floor stays LayerMotion::box's (0.02 W or 8, 0.015 H or 6),
            // not the layer view's 0.002 or 4 points: one box for both.
            std::optional<double> backdropRadius;
            if (m_options.selectionBackdrop && !look.style.backgroundHex)
                backdropRadius = std::max(look.style.cornerRadius, 0.0) * h / 1080.0;
            LayerMotion::drawTextLayer(target, m_laidOutSize, look.style, look.pose, look.motion, look.activeWord,
                exportFilterContext(), backdropRadius);
            return;
        }
        // Text on a path takes only the motion's opacity, as the export does, not its
        // scale and rotation about the canvas centre.
        const double alpha = look.pose.opacity * look.motion.opacity;
        target.save();
        target.setOpacity(std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0));
        StyledTextPainter::drawWithActiveWord(look.style, target, QRectF(0, 0, w, h), h, look.path, look.activeWord);
        target.restore();
    };
    // Without a clipping group the time plays no part in the group's cut.
    if (!look.groupTime) {
        drawText(painter);
        return;
    }
    CompoundLayer::applyGroupClipMask(painter, *clip, *look.groupTime, m_snapshot.clipLookups(), m_laidOutSize,
        drawText, m_options.compoundEditGroupID);
}

const QList<WordRange>& TextItemLooks::wordsOf(const TextClipStyle& style)
{
    if (!m_words || m_words->text != style.text || m_words->textCase != style.textCase)
        m_words = Words { style.text, style.textCase, TextClipStyle::wordRanges(style.displayText()) };
    return m_words->ranges;
}

LayerTransform TextItemLooks::fitted(const TextClipStyle& style, const LayerTransform& pose)
{
    if (!m_fit || !(m_fit->style == style) || !(m_fit->pose == pose)) {
        const LayerTransform fit = fittedTransform(
            { style, pose, m_laidOutSize.width(), m_laidOutSize.height(), m_item.kind != ClipKind::title });
        m_fit = Fit { style, pose, fit };
    }
    return m_fit->fitted;
}

std::optional<qsizetype> TextItemLooks::shownWord(const Look& look, double time)
{
    if (look.style.wordEmphasis == TextClipStyle::WordEmphasis::none)
        return std::nullopt;
    const QList<WordRange>& words = wordsOf(look.style);
    const std::optional<qsizetype> active = look.style.activeWordIndex(time, m_item.start, m_item.end, words.size());
    // Along a path every word may be drawn.
    if (!active || look.path.size() >= 2)
        return active;
    // The box the drawing lays the text out in: its motion moves and turns it, never sizes it.
    const QSizeF box = LayerMotion::box(look.pose, m_laidOutSize).size();
    if (!m_drawnWords || !(m_drawnWords->style == look.style) || m_drawnWords->box.width() != box.width()
        || m_drawnWords->box.height() != box.height()) {
        const qsizetype count
            = StyledTextPainter::drawnWordCount(look.style, QRectF(QPointF(), box), m_laidOutSize.height(), {}, words);
        m_drawnWords = DrawnWords { look.style, box, count };
    }
    return std::min(*active, m_drawnWords->count);
}

} // namespace velotrine::ExportFrameRenderer
