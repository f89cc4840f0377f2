#include "Features/Screenshots/ScreenshotElidedLine.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QFontMetrics>
#include <QPainter>

namespace velotrine {

ScreenshotElidedLine::ScreenshotElidedLine(
    const QFont& font, PaletteRole color, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_alignment(alignment)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void ScreenshotElidedLine::setText(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (line == m_text)
        return;
    m_text = line;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

QSize ScreenshotElidedLine::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_text), metrics.height());
}

QSize ScreenshotElidedLine::minimumSizeHint() const { return QSize(0, QFontMetrics(font()).height()); }

void ScreenshotElidedLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(VelotrineChromeContext::palette().*m_color);
    const QFontMetrics metrics(font());
    painter.drawText(rect(), int(m_alignment | Qt::AlignVCenter), metrics.elidedText(m_text, Qt::ElideRight, width()));
}

} // namespace velotrine

#include "moc_ScreenshotElidedLine.cpp"
