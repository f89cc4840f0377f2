#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QAbstractButton;

namespace velotrine {

class ExportPresetChip;
class ExportSheetModel;

// The preset bar at the top of the format section: the three built-in presets, then the
// saved ones, newest first; "Save preset" opens the naming alert, a saved chip's context menu
// deletes it.
class ExportPresetBar : public QWidget {
    Q_OBJECT
public:
    explicit ExportPresetBar(ExportSheetModel& model, QWidget* parent = nullptr);

    QAbstractButton* saveButton() const { return m_save; }
    const QList<ExportPresetChip*>& chips() const { return m_chips; }

signals:
    void savePresetRequested();

private:
    void rebuild();
    void refresh();

    ExportSheetModel& m_model;
    QAbstractButton* m_save;
    QHBoxLayout* m_row;
    QList<ExportPresetChip*> m_chips;
};

} // namespace velotrine
