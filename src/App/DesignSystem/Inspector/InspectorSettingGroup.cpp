#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"

#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

class GroupBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.hairline, 1));
        painter.setBrush(palette.subtleFill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

InspectorSettingGroup::InspectorSettingGroup(std::optional<QString> title, QWidget* parent)
    : QWidget(parent)
    , m_box(new GroupBox)
    , m_rows(new QVBoxLayout(m_box))
    , m_hasTitle(title.has_value())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (title) {
        QLabel* label = plainLabel(*title);
        QFont font = InspectorRowLabel::captionFont();
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        followLabelColor(label, [] { return VelotrineChromeContext::palette().secondaryLabel; });
        column->addWidget(label);
        m_title = label;
    }
    m_rows->setContentsMargins(10, 10, 10, 10);
    m_rows->setSpacing(12);
    column->addWidget(m_box);
}

void InspectorSettingGroup::addRow(QWidget* row) { m_rows->addWidget(row); }

} // namespace velotrine

#include "moc_InspectorSettingGroup.cpp"
