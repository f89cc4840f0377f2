#include "App/DesignSystem/PanelPlaceholder.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QFontMetrics>
#include <QPainter>

namespace velotrine {

namespace {

// The kit's stand-in for the callout font.
QFont placeholderFont() { return VelotrineTheme::systemFont(12, QFont::Normal); }

QRect placeholderTextBounds(const QString& message, int width)
{
    const int textWidth = std::max(1, width - 2 * PanelPlaceholder::kPadding);
    return QFontMetrics(placeholderFont()).boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, message);
}

} // namespace

PanelPlaceholder::PanelPlaceholder(const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_message(message)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(message);
}

void PanelPlaceholder::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    setAccessibleName(message);
    updateGeometry();
    update();
}

int PanelPlaceholder::heightFor(const QString& message, int width)
{
    if (message.isEmpty())
        return 2 * kPadding;
    return placeholderTextBounds(message, width).height() + 2 * kPadding;
}

void PanelPlaceholder::paint(QPainter& painter, QPoint origin, int width, const QString& message)
{
    if (message.isEmpty())
        return;
    painter.save();
    painter.setFont(placeholderFont());
    painter.setPen(VelotrineChromeContext::palette().secondaryLabel);
    const QRect box(origin.x() + kPadding, origin.y() + kPadding, std::max(1, width - 2 * kPadding),
        placeholderTextBounds(message, width).height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message);
    painter.restore();
}

QSize PanelPlaceholder::sizeHint() const
{
    const int width = std::max(this->width(), 200);
    return QSize(width, heightFor(m_message, width));
}

void PanelPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QPoint(0, 0), width(), m_message);
}

} // namespace velotrine

#include "moc_PanelPlaceholder.cpp"
