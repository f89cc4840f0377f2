#include "Features/Recording/RecordBar/RecordBarDeviceOptions.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/RecordBar/RecordBarCardFrame.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordBarTextButton.h"
#include "Features/Recording/RecordBar/RecordBarWindowPicker.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

// One connected device: the phone icon, its name over "USB screen", and a check while it
// is the one recorded.
class RecordBarDeviceRow final : public QAbstractButton {
public:
    explicit RecordBarDeviceRow(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(24 + int(std::ceil(QFontMetricsF(nameFont()).height() + 2 + QFontMetricsF(usbFont()).height())));
    }
    void setDevice(const DeviceInfo& device, bool selected)
    {
        if (m_device.uniqueID == device.uniqueID && m_device.name == device.name && m_selected == selected)
            return;
        m_device = device;
        m_selected = selected;
        update();
    }
    const DeviceInfo& device() const { return m_device; }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_selected ? withOpacity(palette.brandAccent, 0.08) : palette.elevated);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        const QColor accent = m_selected ? palette.brandAccent : palette.secondaryLabel;
        LucideIcon::paint(painter, Lucide::Icon::smartphone, QRectF(12, height() / 2.0 - 7, 14, 14), 2, accent);
        const double left = 12 + 14 + 10;
        const double right = width() - 12 - (m_selected ? 16 + 10 : 0);
        const QFontMetricsF name(nameFont());
        RecordBarPainting::elidedText(
            painter, QRectF(left, 12, right - left, name.height()), m_device.name, nameFont(), palette.primaryLabel);
        RecordBarPainting::elidedText(painter,
            QRectF(left, 12 + name.height() + 2, right - left, QFontMetricsF(usbFont()).height()),
            QStringLiteral("USB screen"), usbFont(), palette.secondaryLabel);
        if (m_selected)
            LucideIcon::paint(painter, Lucide::Icon::circleCheck, QRectF(width() - 12 - 16, height() / 2.0 - 8, 16, 16),
                2, palette.brandAccent);
    }

private:
    static QFont nameFont() { return VelotrineTheme::systemFont(12, QFont::DemiBold); }
    static QFont usbFont() { return VelotrineTheme::systemFont(10, QFont::Normal); }

    DeviceInfo m_device;
    bool m_selected = false;
};

RecordBarDeviceOptions::RecordBarDeviceOptions(RecordBarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    column->addWidget(RecordBarPainting::tintedLabel(
        RecordBarStrings::deviceIntro(), 12, QFont::Normal, palette.secondaryLabel, this, true));
    column->addWidget(RecordBarPainting::tintedLabel(
        RecordBarStrings::deviceLimits(), 11, QFont::Normal, palette.tertiaryLabel, this, true));

    m_searching = new QWidget(this);
    auto* searching = new QHBoxLayout(m_searching);
    searching->setContentsMargins(0, 8, 0, 8);
    searching->setSpacing(8);
    searching->addWidget(new ActivitySpinner(14, m_searching));
    searching->addWidget(RecordBarPainting::tintedLabel(
        QStringLiteral("Looking for devices\u2026"), 12, QFont::Normal, palette.secondaryLabel, m_searching));
    searching->addStretch(1);
    column->addWidget(m_searching);

    m_rowBox = new QWidget(this);
    m_rowLayout = new QVBoxLayout(m_rowBox);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(8);
    column->addWidget(m_rowBox);

    m_empty = new RecordBarCardFrame(palette.elevated, std::nullopt, 10, this);
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(12, 12, 12, 12);
    empty->setSpacing(8);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    auto* icon = new LucideIcon(Lucide::Icon::phoneOff, 14, 2, m_empty);
    title->addWidget(icon);
    title->addWidget(RecordBarPainting::tintedLabel(
        QStringLiteral("No device found"), 12, QFont::DemiBold, palette.primaryLabel, m_empty));
    title->addStretch(1);
    empty->addLayout(title);
    m_reason = RecordBarPainting::tintedLabel(QString(), 11, QFont::Normal, palette.secondaryLabel, m_empty, true);
    empty->addWidget(m_reason);
    empty->addWidget(RecordBarPainting::tintedLabel(
        RecordBarStrings::deviceEmpty(), 11, QFont::Normal, palette.secondaryLabel, m_empty, true));
    m_refresh = new RecordBarTextButton(
        QStringLiteral("Refresh"), RecordBarTextButton::Style::bordered, 11, QFont::Normal, m_empty);
    m_refresh->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_refresh, &QAbstractButton::clicked, &m_model, &RecordBarModel::refreshDevices);
    // Where no device can ever be listed, the way to the display instead.
    m_useDisplay = new RecordBarTextButton(
        RecordBarStrings::recordScreen(), RecordBarTextButton::Style::bordered, 11, QFont::Normal, m_empty);
    m_useDisplay->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_useDisplay, &QAbstractButton::clicked, &m_model, [this] { m_model.selectSource(SourcePanel::screen); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_useDisplay);
    buttons->addStretch(1);
    empty->addLayout(buttons);
    column->addWidget(m_empty);

    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(8);
    m_switch = new InspectorToggleSwitch(this);
    connect(m_switch, &QAbstractButton::clicked, &m_model,
        [this] { m_model.setDesktopWindowBroll(m_model.plan().secondaryCaptureKind != SecondaryCaptureKind::window); });
    switchRow->addWidget(m_switch);
    switchRow->addWidget(RecordBarPainting::tintedLabel(
        RecordBarStrings::desktopWindowSwitch(), 12, QFont::Medium, palette.primaryLabel, this));
    switchRow->addStretch(1);
    column->addLayout(switchRow);
    m_tracks = RecordBarPainting::tintedLabel(
        RecordBarStrings::desktopWindowTracks(), 10, QFont::Normal, palette.secondaryLabel, this, true);
    column->addWidget(m_tracks);
    m_picker = new RecordBarWindowPicker(model, this);
    column->addWidget(m_picker);
    column->addWidget(RecordBarPainting::tintedLabel(
        RecordBarStrings::deviceAudio(), 11, QFont::Normal, palette.tertiaryLabel, this, true));
    column->addStretch(1);
    refresh();
}

QList<QWidget*> RecordBarDeviceOptions::deviceRows() const
{
    QList<QWidget*> rows;
    for (RecordBarDeviceRow* row : m_rows)
        rows.append(row);
    return rows;
}

void RecordBarDeviceOptions::refresh()
{
    const QList<DeviceInfo>& devices = m_model.deviceList();
    const bool refreshing = m_model.devicesRefreshing();
    // A backend that can never list a device goes straight to the empty box with why.
    const std::optional<QString> reason = m_model.deviceUnavailableReason();
    m_searching->setVisible(refreshing && devices.isEmpty() && !reason);
    m_rowBox->setVisible(!devices.isEmpty());
    m_empty->setVisible(devices.isEmpty() && (!refreshing || reason));
    m_reason->setVisible(reason.has_value());
    m_reason->setText(reason.value_or(QString()));
    m_useDisplay->setVisible(reason.has_value());
    m_refresh->setEnabled(!refreshing);

    while (m_rows.size() > devices.size())
        delete m_rows.takeLast();
    while (m_rows.size() < devices.size()) {
        auto* row = new RecordBarDeviceRow(m_rowBox);
        connect(
            row, &QAbstractButton::clicked, &m_model, [this, row] { m_model.selectDevice(row->device().uniqueID); });
        m_rowLayout->addWidget(row);
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < devices.size(); ++i)
        m_rows[i]->setDevice(devices[i], m_model.isDeviceSelected(devices[i]));

    const bool window = m_model.plan().secondaryCaptureKind == SecondaryCaptureKind::window;
    m_switch->setChecked(window);
    m_tracks->setVisible(window);
    m_picker->setVisible(window);
    if (window)
        m_picker->refresh();
}

} // namespace velotrine

#include "moc_RecordBarDeviceOptions.cpp"
