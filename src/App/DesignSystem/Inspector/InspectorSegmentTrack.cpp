#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velotrine {

namespace {

constexpr int kInset = 2;
constexpr int kSegmentHeight = 22;

QFont segmentFont() { return VelotrineTheme::systemFont(11, QFont::DemiBold); }

} // namespace

InspectorSegmentTrack::InspectorSegmentTrack(qreal minScale, int labelInset, QWidget* parent)
    : QWidget(parent)
    , m_minScale(minScale)
    , m_labelInset(labelInset)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void InspectorSegmentTrack::setLabels(std::vector<QString> labels)
{
    m_labels = std::move(labels);
    m_selected.resize(m_labels.size(), false);
    updateGeometry();
    update();
}

void InspectorSegmentTrack::setSelected(std::vector<bool> selected)
{
    m_selected = std::move(selected);
    m_selected.resize(m_labels.size(), false);
    update();
}

QSize InspectorSegmentTrack::sizeHint() const
{
    return QSize(120, m_labels.empty() ? 2 * kInset : kSegmentHeight + 2 * kInset);
}

QSize InspectorSegmentTrack::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

std::vector<qreal> InspectorSegmentTrack::segmentWidths(qreal trackWidth) const
{
    const std::size_t count = m_labels.size();
    std::vector<qreal> widths(count, count == 0 ? 0 : trackWidth / qreal(count));
    const bool painted
        = std::any_of(m_painters.begin(), m_painters.end(), [](const LabelPainter& p) { return bool(p); });
    if (count == 0 || painted)
        return widths;
    const QFont font = segmentFont();
    const auto needsAt = [&](int pixelSize) {
        QFont sized = font;
        sized.setPixelSize(pixelSize);
        const QFontMetricsF metrics(sized);
        std::vector<qreal> needs;
        for (const QString& label : m_labels)
            needs.push_back(std::ceil(metrics.horizontalAdvance(label)) + 2 * m_labelInset);
        return needs;
    };
    const auto fitsIn = [](const std::vector<qreal>& needs, qreal width) {
        return std::all_of(needs.begin(), needs.end(), [width](qreal need) { return need <= width; });
    };
    if (fitsIn(needsAt(font.pixelSize()), widths.front()))
        return widths;
    // Equal shares would cut a label: share by what each label needs at the largest size
    // where they all fit, the rest split evenly, so a short label lends its room.
    const int smallest = std::max(1, qRound(font.pixelSize() * m_minScale));
    for (int size = font.pixelSize(); size >= smallest; --size) {
        std::vector<qreal> needs = needsAt(size);
        const qreal total = std::accumulate(needs.begin(), needs.end(), 0.0);
        if (total > trackWidth)
            continue;
        for (qreal& need : needs)
            need += (trackWidth - total) / qreal(count);
        return needs;
    }
    // Even the smallest size does not fit them all: short labels keep their need, the
    // long ones share the rest evenly and are elided.
    std::vector<qreal> needs = needsAt(smallest);
    std::vector<qreal> sorted = needs;
    std::sort(sorted.begin(), sorted.end());
    qreal level = trackWidth / qreal(count);
    qreal spent = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const qreal even = (trackWidth - spent) / qreal(count - i);
        if (sorted[i] > even) {
            level = even;
            break;
        }
        spent += sorted[i];
    }
    for (qreal& need : needs)
        need = std::min(need, level);
    return needs;
}

QRectF InspectorSegmentTrack::segmentRect(int index) const
{
    const QRectF track = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    const std::vector<qreal> widths = segmentWidths(track.width());
    const qreal left = std::accumulate(widths.begin(), widths.begin() + index, track.left());
    return QRectF(left, track.top(), widths[std::size_t(index)], track.height());
}

qreal InspectorSegmentTrack::naturalWidth() const
{
    if (std::any_of(m_painters.begin(), m_painters.end(), [](const LabelPainter& p) { return bool(p); }))
        return 0;
    const QFontMetricsF metrics(segmentFont());
    qreal total = 0;
    for (const QString& label : m_labels)
        total += std::ceil(metrics.horizontalAdvance(label)) + 2 * m_labelInset;
    return total;
}

qreal InspectorSegmentTrack::labelScale(int index) const
{
    return fitText(segmentFont(), m_labels[index], segmentRect(index).width() - 2 * m_labelInset, m_minScale).scale;
}

QString InspectorSegmentTrack::shownLabel(int index) const
{
    return fitText(segmentFont(), m_labels[index], segmentRect(index).width() - 2 * m_labelInset, m_minScale).text;
}

void InspectorSegmentTrack::setLabelPainters(std::vector<LabelPainter> painters)
{
    m_painters = std::move(painters);
    update();
}

void InspectorSegmentTrack::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.controlFill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    for (int i = 0; i < int(m_labels.size()); ++i) {
        const QRectF segment = segmentRect(i);
        if (m_selected[i]) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(VelotrineChromeContext::primaryLabel(), 0.12));
            painter.drawRoundedRect(segment, 6, 6);
        }
        const QColor color = m_selected[i] ? palette.controlAccent : palette.secondaryLabel;
        if (std::size_t(i) < m_painters.size() && m_painters[std::size_t(i)]) {
            painter.save();
            m_painters[std::size_t(i)](painter, segment.adjusted(m_labelInset, 0, -m_labelInset, 0), color);
            painter.restore();
            continue;
        }
        const FittedText fitted = fitText(segmentFont(), m_labels[i], segment.width() - 2 * m_labelInset, m_minScale);
        painter.setFont(fitted.font);
        painter.setPen(color);
        painter.drawText(
            segment.adjusted(m_labelInset, 0, -m_labelInset, 0), Qt::AlignCenter | Qt::TextSingleLine, fitted.text);
    }
}

void InspectorSegmentTrack::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < int(m_labels.size()); ++i) {
        if (segmentRect(i).contains(event->position())) {
            emit segmentPressed(i);
            return;
        }
    }
}

} // namespace velotrine

#include "moc_InspectorSegmentTrack.cpp"
