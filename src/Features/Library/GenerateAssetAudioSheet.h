#pragma once

#include "Features/Library/GenerateAssetAudioSheetModel.h"

#include <QDialog>

#include <functional>

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velotrine {

class InspectorSegmentedPicker;

// "Add audio": a window-modal sheet, 440 px wide, that makes a sound effect or a music bed
// with the speech service and stores it in the asset library. Without a key it shows only
// how to add one. Return generates while Generate is enabled (Shift+Return and Alt+Return
// break the line); Escape and Close close the sheet, also during a run, which goes on.
// Main thread.
class GenerateAssetAudioSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 440;

    GenerateAssetAudioSheet(AssetLibraryStore& store, GeneratedAudioKind initialKind, const QString& initialPrompt,
        std::function<void(const AssetLibraryItem&)> onCreated, std::function<void()> openSettings,
        QWidget* parent = nullptr);

    GenerateAssetAudioSheetModel& model() const { return *m_model; }
    QPlainTextEdit* promptField() const { return m_prompt; }
    QPushButton* generateButton() const { return m_generate; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* settingsButton() const { return m_settings; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* keyHint() const { return m_hint; }
    QLabel* presetCaption() const { return m_caption; }
    // The preset buttons shown now, in order.
    QList<QPushButton*> presetButtons() const { return m_presetButtons; }
    bool showsForm() const;
    // Reads the key state again (on show and when the window becomes active).
    void syncKeyState();

    // max(1, ⌊(width + 6) / 106⌋).
    static int presetColumns(int width);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildHint();
    void rebuildPresets();
    void syncForm();
    void fitPromptHeight();

    GenerateAssetAudioSheetModel* m_model = nullptr;
    std::function<void()> m_openSettings;
    QWidget* m_form = nullptr;
    QWidget* m_hintBox = nullptr;
    InspectorSegmentedPicker* m_kind = nullptr;
    QLabel* m_caption = nullptr;
    QGridLayout* m_presets = nullptr;
    QList<QPushButton*> m_presetButtons;
    QPlainTextEdit* m_prompt = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_spinner = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_settings = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace velotrine
