#pragma once

#include <QDialog>

class QLineEdit;

namespace velotrine {

class ExportSheetModel;

// "Save export preset": a name, Save and Cancel. Save stores the current choice under the
// trimmed name; a blank one saves nothing. Either button closes it.
class ExportSavePresetDialog : public QDialog {
    Q_OBJECT
public:
    ExportSavePresetDialog(ExportSheetModel& model, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    void save();

private:
    ExportSheetModel& m_model;
    QLineEdit* m_name;
};

} // namespace velotrine
