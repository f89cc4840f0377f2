#pragma once

#include "Features/Export/Sheet/ExportSheetModel.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QAbstractButton;
class QGridLayout;

namespace velotrine {

class ExportFormatCard;

// The export dialog: window-modal over the editor, one widget per section, each reading the
// model and calling its user-intent methods. Busy, it cannot be closed.
class ExportSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kSettingsSize { 960, 700 };
    static constexpr QSize kResultSize { 720, 560 };

    explicit ExportSheet(ExportSheetModel::Inputs inputs, QWidget* parent = nullptr);

    ExportSheetModel& model() { return *m_model; }

    void reject() override;

signals:
    // The Export button was pressed with everything in order.
    void exportRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildSections();
    QWidget* buildFooter();
    void rebuildCards();
    void refresh();

    ExportSheetModel* m_model;
    QLineEdit* m_fileName = nullptr;
    QLabel* m_extension = nullptr;
    QCheckBox* m_playAreaOnly = nullptr;
    QPushButton* m_videoTab = nullptr;
    QPushButton* m_imageTab = nullptr;
    QGridLayout* m_cardGrid = nullptr;
    QList<ExportFormatCard*> m_cards;
    QLabel* m_description = nullptr;
    QLabel* m_warning = nullptr;
    QCheckBox* m_selectedLayers = nullptr;
    QCheckBox* m_loop = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_sections = nullptr;
    QLabel* m_sizeChip = nullptr;
    QLabel* m_qualityChip = nullptr;
    QLabel* m_fileChip = nullptr;
    QAbstractButton* m_cancel = nullptr;
    QAbstractButton* m_export = nullptr;
    QAbstractButton* m_close = nullptr;
};

} // namespace velotrine
