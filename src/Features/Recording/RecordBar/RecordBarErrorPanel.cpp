#include "Features/Recording/RecordBar/RecordBarErrorPanel.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {

const QColor kOrange(255, 149, 0);

class DismissButton final : public QAbstractButton {
public:
    explicit DismissButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        FastTooltip::install(this, RecordBarStrings::dismissMessage(), 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        LucideIcon::paint(
            painter, Lucide::Icon::x, QRectF(5.5, 5.5, 11, 11), 2.2, VelotrineChromeContext::palette().secondaryLabel);
    }
};

} // namespace

RecordBarErrorPanel::RecordBarErrorPanel(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(kWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* sign = new LucideIcon(Lucide::Icon::triangle, 16, 2.2, this);
    sign->setColor(kOrange);
    sign->setContentsMargins(0, 1, 0, 0);
    row->addWidget(sign, 0, Qt::AlignTop);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText); // outside text: never rich text
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = m_text->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    m_text->setFont(font);
    QPalette colours = m_text->palette();
    colours.setColor(QPalette::WindowText, VelotrineChromeContext::palette().primaryLabel);
    m_text->setPalette(colours);
    row->addWidget(m_text, 1, Qt::AlignTop);
    m_dismiss = new DismissButton(this);
    connect(static_cast<QAbstractButton*>(m_dismiss), &QAbstractButton::clicked, this, &RecordBarErrorPanel::dismissed);
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    m_tooltip = FastTooltip::install(this, {}, 0);
}

void RecordBarErrorPanel::setMessage(const QString& message)
{
    m_text->setText(message);
    m_tooltip->setText(message);
}

QString RecordBarErrorPanel::message() const { return m_text->text(); }

void RecordBarErrorPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, withOpacity(kOrange, 0.10));
    painter.setPen(QPen(withOpacity(kOrange, 0.35), 1));
    painter.drawPath(shape);
}

} // namespace velotrine

#include "moc_RecordBarErrorPanel.cpp"
