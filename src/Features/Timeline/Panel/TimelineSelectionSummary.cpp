#include "Features/Timeline/Panel/TimelineSelectionSummary.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace velotrine {

namespace {

QFont selectionSummaryFont(bool semibold)
{
    QFont font;
    font.setPixelSize(10);
    font.setWeight(semibold ? QFont::DemiBold : QFont::Medium);
    return font;
}

QString selectionDeselectText() { return QObject::tr("Deselect"); }

} // namespace

TimelineSelectionSummary::TimelineSelectionSummary(TimelinePanelModel& model, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("timelineSelectionSummary"));
    setToolTip(tr("Clear the current timeline selection"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The press always clears, also right after a clip move.
        m_model.state().ignoreSelectionClearUntil = -std::numeric_limits<double>::infinity();
        m_model.clearSelection();
    });
    connect(&m_model.session(), &EditorSession::selectionChanged, this, &TimelineSelectionSummary::sync);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    sync();
}

QString TimelineSelectionSummary::countText() const { return tr("%1 selected").arg(m_count); }

QSize TimelineSelectionSummary::sizeHint() const
{
    const qreal text = QFontMetricsF(selectionSummaryFont(false)).horizontalAdvance(countText()) + 6
        + QFontMetricsF(selectionSummaryFont(true)).horizontalAdvance(selectionDeselectText());
    return QSize(int(std::ceil(text)) + 16, 32);
}

QSize TimelineSelectionSummary::minimumSizeHint() const { return QSize(0, 32); }

void TimelineSelectionSummary::sync()
{
    const int count = m_model.session().selection().count();
    setVisible(count >= 1);
    if (count == m_count)
        return;
    m_count = count;
    setAccessibleName(countText());
    updateGeometry();
    update();
}

void TimelineSelectionSummary::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.7);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(tile, withOpacity(palette.brandAccent, 0.10));
    const QRectF inner = QRectF(rect()).adjusted(8, 0, -8, 0);
    const QFont countFont = selectionSummaryFont(false);
    painter.setFont(countFont);
    painter.setPen(palette.secondaryLabel);
    const QString count = countText();
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, count);
    const qreal x = inner.left() + QFontMetricsF(countFont).horizontalAdvance(count) + 6;
    painter.setFont(selectionSummaryFont(true));
    painter.setPen(palette.primaryLabel);
    painter.drawText(QRectF(x, inner.top(), std::max<qreal>(0, inner.right() - x), inner.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, selectionDeselectText());
}

} // namespace velotrine

#include "moc_TimelineSelectionSummary.cpp"
