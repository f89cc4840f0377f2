#include "Features/Recording/RecordBar/RecordBarCropDisplayChooser.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Features/Recording/RecordBar/RecordBarCardFrame.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordBarTextButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

namespace {

constexpr qsizetype kLongestQuickName = 14;

} // namespace

QString RecordBarCropDisplayChooser::quickLabel(const CaptureDisplayInfo& display)
{
    if (display.isMain)
        return QStringLiteral("Main");
    if (display.name.size() > kLongestQuickName)
        return QStringLiteral("Display %1").arg(display.displayID);
    return display.name;
}

RecordBarCropDisplayChooser::RecordBarCropDisplayChooser(RecordBarModel& model, bool forSecondary, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_forSecondary(forSecondary)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QVBoxLayout* rows = RecordBarCardFrame::outlinedRows(this, 6, QStringLiteral("Crop on"), 11, QFont::DemiBold);
    QWidget* card = rows->parentWidget();
    m_menu = new VelotrineMenuPicker(card);
    m_menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_menu, &VelotrineMenuPicker::picked, this,
        [this](const QVariant& value) { m_model.chooseCropDisplay(value.toUInt(), m_forSecondary); });
    rows->addWidget(m_menu);
    m_quickRow = new QWidget(card);
    m_quickLayout = new QHBoxLayout(m_quickRow);
    m_quickLayout->setContentsMargins(0, 0, 0, 0);
    m_quickLayout->setSpacing(6);
    rows->addWidget(m_quickRow);
    m_single = RecordBarPainting::tintedLabel(QString(), 12, QFont::Medium, palette.secondaryLabel, card);
    rows->addWidget(m_single);
    refresh();
}

void RecordBarCropDisplayChooser::refresh()
{
    const QList<CaptureDisplayInfo>& displays = m_model.displayStore().displays();
    const std::optional<std::uint32_t> resolved
        = m_forSecondary ? m_model.resolvedSecondaryCropDisplayID() : m_model.resolvedCropDisplayID();
    const bool several = displays.size() > 1;
    m_menu->setVisible(several);
    m_quickRow->setVisible(several);
    m_single->setVisible(!several);
    if (!several) {
        m_single->setText(displays.isEmpty() ? RecordBarStrings::thisDisplay() : displays.front().name);
        return;
    }
    std::vector<VelotrineMenuPicker::Option> options;
    for (const CaptureDisplayInfo& display : displays)
        options.push_back({ QVariant::fromValue(display.displayID),
            display.isMain ? display.name + QStringLiteral(" (Main)") : display.name });
    m_menu->setOptions(std::move(options));
    m_menu->setSelection(QVariant::fromValue(resolved.value_or(displays.front().displayID)));

    while (m_quick.size() > displays.size())
        delete m_quick.takeLast();
    while (m_quick.size() < displays.size()) {
        auto* button
            = new RecordBarTextButton(QString(), RecordBarTextButton::Style::bordered, 11, QFont::DemiBold, m_quickRow);
        button->setMinimumHeight(28);
        const qsizetype index = m_quick.size();
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            const QList<CaptureDisplayInfo>& shown = m_model.displayStore().displays();
            if (index < shown.size())
                m_model.chooseCropDisplay(shown[index].displayID, m_forSecondary);
        });
        m_quickLayout->addWidget(button, 1);
        m_quick.append(button);
    }
    for (qsizetype i = 0; i < displays.size(); ++i) {
        m_quick[i]->setText(quickLabel(displays[i]));
        m_quick[i]->setTinted(resolved && *resolved == displays[i].displayID);
    }
}

} // namespace velotrine

#include "moc_RecordBarCropDisplayChooser.cpp"
