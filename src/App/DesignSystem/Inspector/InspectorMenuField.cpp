#include "App/DesignSystem/Inspector/InspectorMenuField.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace velotrine {

namespace {

class MenuFace : public QAbstractButton {
public:
    MenuFace(QString value, QFont font, QMenu* menu)
        : m_font(std::move(font))
        , m_menu(menu)
    {
        setText(std::move(value));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_menu)
                m_menu->popup(mapToGlobal(QPoint(0, height())));
        });
    }

    QFont valueFont() const { return m_font; }
    void setValueFont(const QFont& font)
    {
        m_font = font;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        return QSize(
            QFontMetrics(m_font).horizontalAdvance(text()) + 6 + 11 + 16 + 4, QFontMetrics(m_font).height() + 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.controlFill);
        painter.drawRoundedRect(QRectF(rect()), VelotrineTheme::kFieldCornerRadius, VelotrineTheme::kFieldCornerRadius);
        const QRectF inner = QRectF(rect()).adjusted(8, 5, -8, -5);
        const QRectF chevron(inner.right() - 11, 0, 11, height());
        const FittedText fitted = fitText(m_font, text(), chevron.left() - 6 - inner.left(), 0.85);
        painter.setFont(fitted.font);
        painter.setPen(VelotrineChromeContext::primaryLabel());
        painter.drawText(QRectF(inner.left(), 0, chevron.left() - 6 - inner.left(), height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fitted.text);
        SystemSymbol::paint(painter, SystemSymbol::Name::chevronUpChevronDown, chevron, 11,
            SystemSymbol::Weight::semibold, palette.tertiaryLabel);
    }

private:
    QFont m_font;
    QMenu* m_menu;
};

} // namespace

InspectorMenuField::InspectorMenuField(
    const QString& title, const QString& value, QMenu* menu, std::optional<QFont> valueFont, QWidget* parent)
    : QWidget(parent)
    , m_face(new MenuFace(value, valueFont.value_or(VelotrineTheme::systemFont(12, QFont::Medium)), menu))
{
    if (menu)
        menu->setParent(this, menu->windowFlags());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(VelotrineTheme::kInspectorRowSpacing);
    row->addWidget(new InspectorRowLabel(title, VelotrineTheme::kInspectorLabelWidth));
    row->addStretch(1);
    row->addWidget(m_face);
}

void InspectorMenuField::setValue(const QString& value)
{
    static_cast<QAbstractButton*>(m_face)->setText(value);
    m_face->updateGeometry();
    m_face->update();
}

QString InspectorMenuField::value() const { return static_cast<QAbstractButton*>(m_face)->text(); }

QFont InspectorMenuField::valueFont() const { return static_cast<MenuFace*>(m_face)->valueFont(); }

void InspectorMenuField::setValueFont(const QFont& font)
{
    if (font != valueFont())
        static_cast<MenuFace*>(m_face)->setValueFont(font);
}

} // namespace velotrine

#include "moc_InspectorMenuField.cpp"
