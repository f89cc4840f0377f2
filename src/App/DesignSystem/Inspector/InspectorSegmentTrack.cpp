#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QMouseEvent>
#include <QPainter>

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

QRectF InspectorSegmentTrack::segmentRect(int index) const
{
    const QRectF track = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    const qreal width = m_labels.empty() ? 0 : track.width() / qreal(m_labels.size());
    return QRectF(track.left() + index * width, track.top(), width, track.height());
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
