#include "App/DesignSystem/VelotrineMenuPicker.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/LucideImage.h"
#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>

namespace velotrine {

namespace {

constexpr int kChevronSize = 9;
constexpr int kGap = 8;

QString menuText(QString title) { return title.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Fusion lays out a menu taller than the screen in columns, the last ones cut off; a long list
// (the system's voices) scrolls in one column inside the screen instead.
class ScrollingMenuStyle final : public QProxyStyle {
public:
    ScrollingMenuStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

VelotrineMenuPicker::VelotrineMenuPicker(QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(VelotrineTheme::menuPickerFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &VelotrineMenuPicker::openMenu);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void VelotrineMenuPicker::setOptions(std::vector<Option> options)
{
    m_options = std::move(options);
    setAccessibleName(selectedTitle());
    update();
}

void VelotrineMenuPicker::setSelection(const QVariant& selection)
{
    m_selection = selection;
    setAccessibleName(selectedTitle());
    update();
}

QString VelotrineMenuPicker::selectedTitle() const
{
    for (const Option& option : m_options)
        if (option.kind == Option::Kind::entry && option.value == m_selection)
            return option.title;
    return {};
}

QMenu* VelotrineMenuPicker::buildMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    auto* style = new ScrollingMenuStyle;
    style->setParent(menu);
    menu->setStyle(style);
    bool checked = false;
    for (const Option& option : m_options) {
        if (option.kind == Option::Kind::sectionHeader) {
            menu->addSection(menuText(option.title));
            continue;
        }
        QAction* action = menu->addAction(menuText(option.title));
        action->setCheckable(true);
        // Values are unique, so at most one item matches.
        const bool chosen = !checked && option.value == m_selection;
        action->setChecked(chosen);
        checked = checked || chosen;
        const QVariant value = option.value;
        connect(action, &QAction::triggered, this, [this, value] { emit picked(value); });
    }
    return menu;
}

void VelotrineMenuPicker::openMenu()
{
    QMenu* menu = buildMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(width());
    // Opened at the chosen entry, over the face, scrolled to it in a long list.
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->isChecked())
            chosen = action;
    if (chosen)
        menu->popup(mapToGlobal(QPoint(0, 0)), chosen);
    else
        menu->popup(mapToGlobal(QPoint(0, height())));
}

QSize VelotrineMenuPicker::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(
        metrics.horizontalAdvance(selectedTitle()) + kGap + kChevronSize + 4, std::max(metrics.height(), 16) + 2);
}

QSize VelotrineMenuPicker::minimumSizeHint() const { return QSize(kGap + kChevronSize + 24, sizeHint().height()); }

void VelotrineMenuPicker::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF chevron(width() - kChevronSize - 2, 0, kChevronSize + 2, height());
    const qreal titleWidth = std::max<qreal>(0, chevron.left() - kGap);
    const FittedText fitted = fitText(font(), selectedTitle(), titleWidth, kMinTitleScale);
    painter.setFont(fitted.font);
    painter.setPen(isEnabled() ? VelotrineChromeContext::primaryLabel() : palette.tertiaryLabel);
    painter.drawText(
        QRectF(0, 0, titleWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fitted.text);
    SystemSymbol::paint(painter, SystemSymbol::Name::chevronUpChevronDown, chevron, kChevronSize + 2,
        SystemSymbol::Weight::semibold, palette.tertiaryLabel);
}

} // namespace velotrine

#include "moc_VelotrineMenuPicker.cpp"
