#include "Features/Library/LibrarySidebar.h"

#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// A flat button of an icon and a title over its whole padded area.
class SidebarAction : public QAbstractButton {
public:
    SidebarAction(const QString& title, Lucide::Icon icon, QFont font, QMargins padding, qreal weight,
        std::function<QColor()> iconColor, std::function<QColor()> textColor, QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(icon)
        , m_font(std::move(font))
        , m_padding(padding)
        , m_weight(weight)
        , m_iconColor(std::move(iconColor))
        , m_textColor(std::move(textColor))
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_font);
        return QSize(m_padding.left() + 14 + 6 + metrics.horizontalAdvance(text()) + m_padding.right(),
            m_padding.top() + std::max(14, metrics.height()) + m_padding.bottom());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.setOpacity(0.7);
        const QRect inner = rect().marginsRemoved(m_padding);
        LucideIcon::paint(
            painter, m_icon, QRectF(inner.left(), inner.center().y() - 6.5, 14, 14), m_weight, m_iconColor());
        painter.setFont(m_font);
        painter.setPen(m_textColor());
        painter.drawText(inner.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    Lucide::Icon m_icon;
    QFont m_font;
    QMargins m_padding;
    qreal m_weight;
    std::function<QColor()> m_iconColor;
    std::function<QColor()> m_textColor;
};

} // namespace

LibraryNavRow::LibraryNavRow(LibraryNav nav, QWidget* parent)
    : QAbstractButton(parent)
    , m_nav(nav)
{
    setText(libraryNavLabel(nav));
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LibraryNavRow::sizeHint() const
{
    const QFontMetrics metrics(VelotrineTheme::systemFont(15, QFont::Medium));
    return QSize(12 + 14 + 6 + metrics.horizontalAdvance(text()) + 12, 9 + std::max(14, metrics.height()) + 9);
}

void LibraryNavRow::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor foreground = isChecked() ? palette.controlAccent : withOpacity(palette.primaryLabel, 0.85);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? palette.controlFill : palette.toolbarInactiveFill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    const QRect inner = rect().adjusted(12, 9, -12, -9);
    LucideIcon::paint(
        painter, libraryNavIcon(m_nav), QRectF(inner.left(), inner.center().y() - 6.5, 14, 14), 2, foreground);
    painter.setFont(VelotrineTheme::systemFont(15, QFont::Medium));
    painter.setPen(foreground);
    painter.drawText(inner.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

LibrarySidebar::LibrarySidebar(LibraryNav selected, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("librarySidebar"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Zephyrcut"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(VelotrineTheme::systemFont(15, QFont::Bold));
    title->setMargin(0);
    auto applyTitleColour = [title] {
        QPalette colors = title->palette();
        colors.setColor(QPalette::WindowText, VelotrineChromeContext::palette().primaryLabel);
        title->setPalette(colors);
    };
    applyTitleColour();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, title, applyTitleColour);
    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(16, 18, 16, 12);
    titleRow->addWidget(title);
    layout->addLayout(titleRow);

    auto* nav = new QVBoxLayout();
    nav->setContentsMargins(8, 0, 8, 0);
    nav->setSpacing(2);
    for (LibraryNav page : kLibraryNavs) {
        auto* row = new LibraryNavRow(page, this);
        row->setChecked(page == selected);
        connect(row, &QAbstractButton::clicked, this, [this, row, page] {
            // A click never unchecks; the chosen row stays selected.
            row->setChecked(true);
            emit navChosen(page);
        });
        m_rows[page] = row;
        nav->addWidget(row);
    }
    layout->addLayout(nav);
    layout->addStretch(1);
    layout->addWidget(hairlineRule(this));

    m_setup = new SidebarAction(
        tr("Setup & Permissions"), Lucide::Icon::lock, VelotrineTheme::systemFont(13, QFont::Medium),
        QMargins(16, 10, 16, 10), 2, [] { return VelotrineChromeContext::palette().secondaryLabel; },
        [] { return VelotrineChromeContext::palette().secondaryLabel; }, this);
    m_setup->setObjectName(QStringLiteral("setupButton"));
    m_setup->setToolTip(tr("Screen capture, Microphone, Camera, Input monitoring"));
    connect(m_setup, &QAbstractButton::clicked, this, &LibrarySidebar::setupRequested);
    layout->addWidget(m_setup);

    m_record = new SidebarAction(
        tr("Record"), Lucide::Icon::circle, VelotrineTheme::systemFont(14, QFont::DemiBold), QMargins(16, 12, 16, 12),
        2.4, [] { return VelotrineTheme::danger(); }, [] { return VelotrineChromeContext::palette().primaryLabel; },
        this);
    m_record->setObjectName(QStringLiteral("recordButton"));
    m_record->setToolTip(tr("Open floating record bar"));
    connect(m_record, &QAbstractButton::clicked, this, &LibrarySidebar::recordRequested);
    layout->addWidget(m_record);

    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void LibrarySidebar::setSelected(LibraryNav nav)
{
    for (auto& [page, row] : m_rows)
        row->setChecked(page == nav);
}

void LibrarySidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor elevated = VelotrineChromeContext::palette().elevated;
    painter.fillRect(rect(), VelotrineChromeContext::palette().surface);
    painter.fillRect(rect(), withOpacity(elevated, 0.55 * elevated.alphaF()));
}

} // namespace velotrine

#include "moc_LibrarySidebar.cpp"
