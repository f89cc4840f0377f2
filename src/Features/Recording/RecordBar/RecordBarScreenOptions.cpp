#include "Features/Recording/RecordBar/RecordBarScreenOptions.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarDisplayRow.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

namespace {

void tint(QLabel* label, const QColor& color)
{
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, color);
    label->setPalette(ink);
}

} // namespace

RecordBarScreenOptions::RecordBarScreenOptions(RecordBarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(14, 14, 14, 14);
    m_column->setSpacing(12);
    m_hint = RecordBarPainting::label(QString(), 12, QFont::Normal, this);
    tint(m_hint, VelotrineChromeContext::palette().secondaryLabel);
    m_column->addWidget(m_hint);

    m_loading = new QWidget(this);
    auto* loading = new QHBoxLayout(m_loading);
    loading->setContentsMargins(0, 6, 0, 6);
    loading->setSpacing(8);
    loading->addWidget(new RecordBarSpinner(14, m_loading));
    QLabel* looking
        = RecordBarPainting::label(QStringLiteral("Looking for displays\u2026"), 12, QFont::Normal, m_loading);
    tint(looking, VelotrineChromeContext::palette().secondaryLabel);
    loading->addWidget(looking);
    loading->addStretch(1);
    m_column->addWidget(m_loading);

    m_rowBox = new QWidget(this);
    m_rowLayout = new QVBoxLayout(m_rowBox);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(8);
    m_column->addWidget(m_rowBox);

    m_empty = RecordBarPainting::label(QString(), 11, QFont::Normal, this);
    m_empty->setWordWrap(true);
    tint(m_empty, QColor(255, 149, 0));
    m_column->addWidget(m_empty);
    m_column->addStretch(1);
    refresh();
}

void RecordBarScreenOptions::refresh()
{
    const DisplayPreviewStore& store = m_model.displayStore();
    const QList<CaptureDisplayInfo>& displays = store.displays();
    m_hint->setText(displays.size() < 2 ? QStringLiteral("Capture a connected display.")
                                        : QStringLiteral("Displays \u2014 tap to fill the highlighted slot above."));
    m_loading->setVisible(store.isLoading() && displays.isEmpty());
    m_empty->setVisible(!store.isLoading() && displays.isEmpty());
    m_empty->setText(
        store.lastError().value_or(QStringLiteral("No displays found. Check Screen Recording permission.")));

    while (m_rows.size() > displays.size())
        delete m_rows.takeLast();
    while (m_rows.size() < displays.size()) {
        auto* row = new RecordBarDisplayRow(m_rowBox);
        const qsizetype index = m_rows.size();
        connect(row, &QAbstractButton::clicked, this, [this, index] {
            const QList<CaptureDisplayInfo>& shown = m_model.displayStore().displays();
            if (index < shown.size())
                m_model.selectDisplay(shown[index]);
        });
        m_rowLayout->addWidget(row);
        m_rows.append(row);
    }
    const RecordingConfiguration& plan = m_model.plan();
    const std::optional<std::uint32_t> main = m_model.resolvedPrimaryDisplayID();
    const bool primary = m_model.assigningSlot() == RecordBarModel::AssignSlot::primary;
    for (qsizetype i = 0; i < displays.size(); ++i) {
        const CaptureDisplayInfo& display = displays[i];
        const bool slotOne = main && *main == display.displayID;
        const bool slotTwo = plan.secondaryCaptureKind == SecondaryCaptureKind::display && plan.secondaryDisplayID
            && *plan.secondaryDisplayID == display.displayID;
        RecordBarDisplayRow::Look look;
        look.display = display;
        if (slotOne)
            look.slot = 1;
        else if (slotTwo)
            look.slot = 2;
        look.highlighted = (slotOne && primary) || (slotTwo && !primary);
        m_rows[i]->setLook(look);
        m_rows[i]->setPicture(store.thumbnails().value(display.displayID));
    }
    m_rowBox->setVisible(!displays.isEmpty());
}

} // namespace velotrine
