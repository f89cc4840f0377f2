#include "Features/Editor/Inspector/Text/TextWeightMenuFace.h"

#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QMenu>
#include <QPainter>

namespace velotrine {

namespace {

QFont textWeightFaceFont() { return VelotrineTheme::systemFont(12, QFont::Medium); }

} // namespace

TextWeightMenuFace::TextWeightMenuFace(QMenu* menu, QWidget* parent)
    : QAbstractButton(parent)
    , m_menu(menu)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    if (m_menu)
        m_menu->setParent(this, m_menu->windowFlags());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_menu)
            m_menu->popup(mapToGlobal(QPoint(0, height())));
    });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

QSize TextWeightMenuFace::sizeHint() const
{
    const QFontMetrics metrics(textWeightFaceFont());
    return QSize(8 + metrics.horizontalAdvance(text()) + 6 + 9 + 8, metrics.height() + 10);
}

void TextWeightMenuFace::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.72 : 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.controlFill);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    const QRectF inner = QRectF(rect()).adjusted(8, 5, -8, -5);
    const QRectF chevron(inner.right() - 9, 0, 9, height());
    painter.setFont(textWeightFaceFont());
    painter.setPen(VelotrineChromeContext::primaryLabel());
    painter.drawText(QRectF(inner.left(), 0, chevron.left() - 6 - inner.left(), height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    SystemSymbol::paint(painter, SystemSymbol::Name::chevronUpChevronDown, chevron, 9, SystemSymbol::Weight::semibold,
        palette.tertiaryLabel);
}

} // namespace velotrine

#include "moc_TextWeightMenuFace.cpp"
