#include "Features/Settings/SettingsCard.h"

#include "App/DesignSystem/ContinuousRoundedRect.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

class CardPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& chrome = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(chrome.hairline, 1));
        painter.setBrush(withOpacity(chrome.elevated, chrome.elevated.alphaF() * 0.65));
        painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10));
    }
};

} // namespace

SettingsCard::SettingsCard(const QString& title, std::optional<QString> subtitle, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_title
        = plainLabel(title, VelotrineTheme::systemFont(13, QFont::DemiBold), VelotrineChromeContext::primaryLabel());
    column->addWidget(m_title);
    if (subtitle) {
        m_subtitle = secondaryCaption(*subtitle, this);
        column->addWidget(m_subtitle);
    }
    auto* panel = new CardPanel(this);
    m_content = new QVBoxLayout(panel);
    m_content->setContentsMargins(12, 12, 12, 12);
    m_content->setSpacing(10);
    column->addWidget(panel);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        setLabelColor(m_title, VelotrineChromeContext::primaryLabel());
        update();
    });
}

QString SettingsCard::title() const { return m_title->text(); }

} // namespace velotrine

#include "moc_SettingsCard.cpp"
