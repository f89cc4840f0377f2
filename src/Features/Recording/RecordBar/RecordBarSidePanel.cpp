#include "Features/Recording/RecordBar/RecordBarSidePanel.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarAreaOptions.h"
#include "Features/Recording/RecordBar/RecordBarDeviceOptions.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarPanelFooter.h"
#include "Features/Recording/RecordBar/RecordBarPlanColumn.h"
#include "Features/Recording/RecordBar/RecordBarScreenOptions.h"
#include "Features/Recording/RecordBar/RecordBarWindowOptions.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// A header button: its icon in a 26 x 26 circle of the elevated colour.
class HeaderButton final : public QAbstractButton {
public:
    HeaderButton(Lucide::Icon icon, double weight, const QString& help, QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(icon)
        , m_weight(weight)
    {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(QString());
        setObjectName(help);
        FastTooltip::install(this, help, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? palette.elevated.darker(110) : palette.elevated);
        painter.drawEllipse(QRectF(rect()));
        QColor ink = palette.secondaryLabel;
        if (!isEnabled())
            ink.setAlphaF(ink.alphaF() * 0.4);
        LucideIcon::paint(painter, m_icon, QRectF(7.5, 7.5, 11, 11), m_weight, ink);
    }

private:
    Lucide::Icon m_icon;
    double m_weight;
};

// A 1-px hairline across, inset 14 on both sides.
class InsetDivider final : public QWidget {
public:
    explicit InsetDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(14, 0, width() - 28, 1), VelotrineChromeContext::palette().hairline);
    }
};

// A 1-px vertical hairline with 10 px above and below.
class ColumnDivider final : public QWidget {
public:
    explicit ColumnDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(0, 10, 1, height() - 20), VelotrineChromeContext::palette().hairline);
    }
};

QString titleOf(SourcePanel panel)
{
    switch (panel) {
    case SourcePanel::screen:
        return QStringLiteral("Screen");
    case SourcePanel::window:
        return QStringLiteral("Window");
    case SourcePanel::area:
        return QStringLiteral("Area");
    case SourcePanel::device:
        return QStringLiteral("Device");
    }
    return {};
}

const QString kRefreshWindows = QStringLiteral("Refresh windows");
const QString kRefreshDisplays = QStringLiteral("Refresh displays");
const QString kRefreshDevices = QStringLiteral("Refresh devices");
const QString kCollapse = QStringLiteral("Collapse");

} // namespace

RecordBarSidePanel::RecordBarSidePanel(RecordBarModel& model, SourcePanel panel, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_panel(panel)
{
    const bool area = panel == SourcePanel::area;
    setFixedWidth(kWidth + (area ? kAreaExtraWidth : 0));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 14, 14, 10);
    header->setSpacing(8);
    QLabel* title = RecordBarPainting::label(titleOf(panel), 15, QFont::Bold, this);
    header->addWidget(title);
    header->addStretch(1);
    for (const QString& help : { kRefreshWindows, kRefreshDisplays, kRefreshDevices, kCollapse }) {
        const bool collapse = help == kCollapse;
        auto* button = new HeaderButton(
            collapse ? Lucide::Icon::chevronLeft : Lucide::Icon::rotateCcw, collapse ? 2.4 : 2.2, help, this);
        connect(button, &QAbstractButton::clicked, this, [this, help] {
            if (help == kRefreshWindows)
                m_model.refreshWindows();
            else if (help == kRefreshDisplays)
                m_model.refreshDisplays();
            else if (help == kRefreshDevices)
                m_model.refreshDevices();
            else
                m_model.setOpenPanel(std::nullopt);
        });
        header->addWidget(button);
        m_headerButtons.append(button);
    }
    column->addLayout(header);
    column->addWidget(new InsetDivider(this));

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    switch (panel) {
    case SourcePanel::screen:
        m_screenOptions = new RecordBarScreenOptions(model, this);
        m_options = m_screenOptions;
        break;
    case SourcePanel::window:
        m_windowOptions = new RecordBarWindowOptions(model, this);
        m_options = m_windowOptions;
        break;
    case SourcePanel::area:
        m_areaOptions = new RecordBarAreaOptions(model, this);
        m_options = m_areaOptions;
        break;
    case SourcePanel::device:
        m_deviceOptions = new RecordBarDeviceOptions(model, this);
        m_options = m_deviceOptions;
        break;
    }
    middle->addWidget(m_options, 1, Qt::AlignTop);
    middle->addWidget(new ColumnDivider(this));
    m_planColumn = new RecordBarPlanColumn(model, panel, this);
    m_planColumn->setFixedWidth(area ? kAreaPlanColumnWidth : kPlanColumnWidth);
    middle->addWidget(m_planColumn);
    column->addLayout(middle, 1);
    column->addWidget(new InsetDivider(this));
    m_footer = new RecordBarPanelFooter(model, panel, area ? kAreaPlanColumnWidth : kPlanColumnWidth, this);
    column->addWidget(m_footer);
    refresh();
}

void RecordBarSidePanel::refresh()
{
    const SecondaryCaptureKind kind = m_model.plan().secondaryCaptureKind;
    const bool listsWindows = m_panel == SourcePanel::screen || m_panel == SourcePanel::window;
    const bool needsWindows = kind == SecondaryCaptureKind::window && listsWindows;
    const bool needsDisplays = kind == SecondaryCaptureKind::display && listsWindows;
    const auto shows = [&](const QString& help) {
        switch (m_panel) {
        case SourcePanel::screen:
            return help == kRefreshDisplays || help == kCollapse || (help == kRefreshWindows && needsWindows);
        case SourcePanel::window:
            return help == kRefreshWindows || help == kCollapse || (help == kRefreshDisplays && needsDisplays);
        case SourcePanel::area:
            return help == kCollapse;
        case SourcePanel::device:
            return help != kRefreshDisplays;
        }
        return false;
    };
    for (QWidget* button : std::as_const(m_headerButtons)) {
        const QString help = button->objectName();
        button->setVisible(shows(help));
        if (help == kRefreshDisplays)
            button->setEnabled(!m_model.displayStore().isLoading());
        else if (help == kRefreshDevices)
            button->setEnabled(!m_model.devicesRefreshing());
    }
    if (m_screenOptions)
        m_screenOptions->refresh();
    if (m_windowOptions)
        m_windowOptions->refresh();
    if (m_areaOptions)
        m_areaOptions->refresh();
    if (m_deviceOptions)
        m_deviceOptions->refresh();
    m_planColumn->refresh();
    m_footer->refresh();
}

QStringList RecordBarSidePanel::headerButtons() const
{
    QStringList shown;
    for (QWidget* button : m_headerButtons)
        if (button->isVisibleTo(this))
            shown.append(button->objectName());
    return shown;
}

QWidget* RecordBarSidePanel::headerButton(const QString& tooltip) const
{
    for (QWidget* button : m_headerButtons)
        if (button->objectName() == tooltip)
            return button;
    return nullptr;
}

void RecordBarSidePanel::paintEvent(QPaintEvent*)
{
    // The hairline down the leading edge, over the content.
    QPainter(this).fillRect(QRect(0, 0, 1, height()), VelotrineChromeContext::palette().hairline);
}

} // namespace velotrine

#include "moc_RecordBarSidePanel.cpp"
