#include "Features/Recording/RecordBar/RecordBarScreenOptions.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarDisplayList.h"
#include "Features/Recording/RecordBar/RecordBarDisplayRow.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarWindowPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

RecordBarScreenOptions::RecordBarScreenOptions(RecordBarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(14, 14, 14, 14);
    m_column->setSpacing(kRowSpacing);
    const QColor secondary = VelotrineChromeContext::palette().secondaryLabel;
    m_hint = RecordBarPainting::tintedLabel(QString(), 12, QFont::Normal, secondary, this);
    m_column->addWidget(m_hint);

    m_loading = new QWidget(this);
    auto* loading = new QHBoxLayout(m_loading);
    loading->setContentsMargins(0, 6, 0, 6);
    loading->setSpacing(8);
    loading->addWidget(new ActivitySpinner(14, m_loading));
    QLabel* looking = RecordBarPainting::tintedLabel(
        QStringLiteral("Looking for displays\u2026"), 12, QFont::Normal, secondary, m_loading);
    loading->addWidget(looking);
    loading->addStretch(1);
    m_column->addWidget(m_loading);

    m_list = new RecordBarDisplayList(model, kRowSpacing, this);
    m_column->addWidget(m_list);

    m_empty = RecordBarPainting::tintedLabel(QString(), 11, QFont::Normal, RecordBarPainting::warningInk(), this, true);
    m_column->addWidget(m_empty);
    // The B-roll window of slot 2, while the B-roll is a window.
    m_windows = new RecordBarWindowPicker(model, this);
    m_column->addWidget(m_windows);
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
    m_empty->setText(store.lastError().value_or(
        QStringLiteral("No displays found. Check that Zephyrcut can capture the X11 display.")));

    m_list->refresh();
    m_list->setVisible(!displays.isEmpty());
    const bool windowBroll = m_model.plan().secondaryCaptureKind == SecondaryCaptureKind::window;
    m_windows->setVisible(windowBroll);
    if (windowBroll)
        m_windows->refresh();
}

const QList<RecordBarDisplayRow*>& RecordBarScreenOptions::rows() const { return m_list->rows(); }

} // namespace velotrine

#include "moc_RecordBarScreenOptions.cpp"
