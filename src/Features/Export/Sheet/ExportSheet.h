#pragma once

#include "Features/Export/Sheet/ExportGraphicsPreviewFactory.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetRun.h"

#include <QDialog>

#include <memory>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace velotrine {

class ExportFormatSection;
class ExportProgressOverlay;
class ExportResultView;
class PreviewMediaPlayer;
class ExportQualitySection;
class ExportSheetEngine;
class ExportSizeSection;
class ExportAudioSection;
class ExportButton;
class ExportSwitchRow;

// The export dialog: window-modal over the editor, 960 × 700 while the settings show and
// 720 × 560 once an export has finished. One widget per section, each reading the model and
// calling its user-intent methods; Export runs ExportSheetRun. Busy, it cannot be closed.
class ExportSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kSettingsSize { 960, 700 };
    static constexpr QSize kResultSize { 720, 560 };

    // What the dialog talks to; tests put fakes here.
    struct Services {
        std::unique_ptr<ExportSheetEngine> engine; // null: a real export service
        ExportSheetRun::SavePanel savePanel; // empty: the system's save dialog over this one
        std::function<void()> pausePlayback; // the editor window's engine; empty: nothing plays
        std::function<std::unique_ptr<PreviewMediaPlayer>()> players; // empty: the FFmpeg player
        GraphicsPreviewFactory graphicsPreviews; // empty: the installed one
    };

    explicit ExportSheet(ExportSheetModel::Inputs inputs, QWidget* parent = nullptr);
    ExportSheet(ExportSheetModel::Inputs inputs, Services services, QWidget* parent = nullptr);
    ~ExportSheet() override;

    ExportSheetModel& model() { return *m_model; }
    ExportSheetEngine& engine() { return *m_engine; }
    ExportSheetRun& run() { return *m_run; }

    void reject() override;
    void done(int result) override;
    ExportProgressOverlay* progressOverlay() const { return m_overlay; }
    ExportResultView* resultView() const { return m_resultFace; }

signals:
    // The Export button was pressed with everything in order; the run starts.
    void exportRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSettingsFace();
    QWidget* buildHeader();
    QWidget* buildSections();
    QWidget* buildFooter();
    void showResultFace();
    void refresh();

    ExportSheetModel* m_model;
    std::unique_ptr<ExportSheetEngine> m_engine;
    ExportSheetRun* m_run;
    std::function<void()> m_pausePlayback;
    std::function<std::unique_ptr<PreviewMediaPlayer>()> m_players;
    GraphicsPreviewFactory m_graphicsPreviews;
    ExportProgressOverlay* m_overlay = nullptr;
    QStackedWidget* m_faces = nullptr;
    QWidget* m_settingsFace = nullptr;
    ExportResultView* m_resultFace = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLabel* m_extension = nullptr;
    ExportSwitchRow* m_playAreaOnly = nullptr;
    ExportFormatSection* m_format = nullptr;
    QWidget* m_videoOptions = nullptr;
    QWidget* m_audio = nullptr;
    QWidget* m_delivery = nullptr;
    ExportSwitchRow* m_webCopy = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_sections = nullptr;
    QWidget* m_chips = nullptr;
    QLabel* m_sizeChip = nullptr;
    QLabel* m_qualityChip = nullptr;
    QLabel* m_fileChip = nullptr;
    QAbstractButton* m_cancel = nullptr;
    ExportButton* m_export = nullptr;
    QAbstractButton* m_close = nullptr;
};

} // namespace velotrine
