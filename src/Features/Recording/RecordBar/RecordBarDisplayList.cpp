#include "Features/Recording/RecordBar/RecordBarDisplayList.h"

#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarDisplayRow.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"

#include <QVBoxLayout>

namespace velotrine {

RecordBarDisplayList::RecordBarDisplayList(RecordBarModel& model, int rowSpacing, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(rowSpacing);
    refresh();
}

void RecordBarDisplayList::refresh()
{
    const DisplayPreviewStore& store = m_model.displayStore();
    const QList<CaptureDisplayInfo>& displays = store.displays();
    while (m_rows.size() > displays.size())
        delete m_rows.takeLast();
    while (m_rows.size() < displays.size()) {
        auto* row = new RecordBarDisplayRow(this);
        const qsizetype index = m_rows.size();
        connect(row, &QAbstractButton::clicked, this, [this, index] {
            const QList<CaptureDisplayInfo>& shown = m_model.displayStore().displays();
            if (index < shown.size())
                m_model.selectDisplay(shown[index]);
        });
        m_layout->addWidget(row);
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
}

} // namespace velotrine

#include "moc_RecordBarDisplayList.cpp"
