#include "Features/Settings/SettingsPathLine.h"

#include "App/DesignSystem/ContinuousRoundedRect.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

constexpr int kMaxLines = 2;
constexpr QChar kBreak(0x200B);

// A path without spaces wraps only where a break is allowed: after each separator.
QString breakable(const QString& path)
{
    QString text = path;
    text.replace(u'/', QStringLiteral("/") + kBreak);
    return text;
}

} // namespace

SettingsPathLine::SettingsPathLine(QWidget* parent)
    : QWidget(parent)
    , m_label(plainLabel(QString(), VelotrineTheme::systemFont(11, QFont::Normal, true),
          VelotrineChromeContext::palette().secondaryLabel, this))
{
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setObjectName(QStringLiteral("pathText"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_label);
    const QFontMetrics metrics(m_label->font());
    m_label->setMaximumHeight(metrics.lineSpacing() * kMaxLines + 2);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        setLabelColor(m_label, VelotrineChromeContext::palette().secondaryLabel);
        update();
    });
}

void SettingsPathLine::setPath(const QString& path)
{
    if (path == m_path && !m_label->text().isEmpty())
        return;
    m_path = path;
    setToolTip(path);
    layoutText();
}

QString SettingsPathLine::shownText() const { return m_label->text(); }

void SettingsPathLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutText();
}

void SettingsPathLine::layoutText()
{
    const int available = std::max(1, width() - 16);
    const QFontMetrics metrics(m_label->font());
    const int limit = metrics.lineSpacing() * kMaxLines;
    const auto fits = [&](const QString& text) {
        return metrics.boundingRect(QRect(0, 0, available, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
                   .height()
            <= limit;
    };
    QString text = breakable(m_path);
    if (!fits(text)) {
        // The longest start of the path that fits two lines with the ellipsis.
        int low = 0;
        int high = int(m_path.size());
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (fits(breakable(m_path.left(middle)) + QChar(0x2026)))
                low = middle;
            else
                high = middle - 1;
        }
        text = breakable(m_path.left(low)) + QChar(0x2026);
    }
    m_label->setText(text);
}

void SettingsPathLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VelotrineChromeContext::palette().subtleFill);
    painter.drawPath(continuousRoundedRect(QRectF(rect()), 6));
}

} // namespace velotrine

#include "moc_SettingsPathLine.cpp"
