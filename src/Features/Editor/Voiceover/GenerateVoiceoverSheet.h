#pragma once

#include "Features/Editor/Voiceover/GenerateVoiceoverSheetModel.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velotrine {

class EditorSession;
class InspectorSegmentedPicker;
class LucideLabel;
class VelotrineMenuPicker;
class VelotrineProminentButton;

// "Generate Voiceover": the window-modal sheet, 520 px wide and at least 520 high, that
// speaks a script with a system or an ElevenLabs voice and places the take on the Mic track.
// With ElevenLabs and no key it shows the key setup instead of the voices and the footer.
// Return breaks the line in the script and generates elsewhere while the footer shows (it
// does nothing in the key field); Escape and Close close the sheet, also during a run: a
// system voice's run ends with the sheet (its worker is killed), a cloud run goes on. With no
// system voice because the speech program is missing or cannot start, the sheet says so in
// place of "No system voices installed.". Main thread.
class GenerateVoiceoverSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 520;
    static constexpr int kMinHeight = 520;

    struct Services {
        GenerateVoiceoverSheetModel::Services model; // `dismiss` is the sheet's
        std::function<void()> openSettings;
    };

    // `session` is the window's and outlives the sheet.
    GenerateVoiceoverSheet(const EditorSession& session, AppState& app, GenerateVoiceoverSheetModel::Inputs inputs,
        Services services, QWidget* parent = nullptr);

    GenerateVoiceoverSheetModel& model() const { return *m_model; }
    QPushButton* closeButton() const { return m_close; }
    InspectorSegmentedPicker* enginePicker() const { return m_engine; }
    QLabel* engineCaption() const { return m_caption; }
    QPlainTextEdit* scriptEditor() const { return m_editor; }
    QLabel* countsLabel() const { return m_counts; }
    QLabel* placeholderLabel() const { return m_placeholder; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* pasteButton() const { return m_paste; }
    QPushButton* clearButton() const { return m_clear; }
    QWidget* loadedFileRow() const { return m_loadedRow; }
    QLabel* loadedFileLabel() const { return m_loadedLabel; }
    QCheckBox* matchLanguageToggle() const { return m_matchLanguage; }
    QCheckBox* favoritesOnlyToggle() const { return m_favoritesOnly; }
    VelotrineMenuPicker* voicePicker() const { return m_voicePicker; }
    VelotrineMenuPicker* speakerPicker() const { return m_speakerPicker; }
    QLabel* voiceRowText() const { return m_voiceText; }
    QLabel* noSpeakersLabel() const { return m_noSpeakers; }
    QPushButton* reloadButton() const { return m_reload; }
    QLabel* statusLabel() const { return m_status; }
    QWidget* progress() const { return m_spinner; }
    VelotrineProminentButton* generateButton() const { return m_generate; }
    QWidget* voiceSection() const { return m_voiceSection; }
    QWidget* footer() const { return m_footer; }
    QWidget* keySetup() const { return m_keySetup; }
    QLineEdit* keyField() const { return m_keyField; }
    VelotrineProminentButton* saveKeyButton() const { return m_saveKey; }
    QPushButton* settingsButton() const { return m_settings; }
    QLabel* keyNote() const { return m_keyNote; }

    // "Saved locally in your system keyring. When creating the key, …".
    static QString keyHint();
    // Reads the key state again (on show and when the window becomes active).
    void syncKeyState();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildScriptSection();
    QWidget* buildVoiceSection();
    QWidget* buildKeySetup();
    QWidget* buildFooter();
    void sync();
    void syncPasteEnabled();
    void importScript();

    GenerateVoiceoverSheetModel* m_model = nullptr;
    std::function<void()> m_openSettings;
    bool m_appeared = false;
    QPushButton* m_close = nullptr;
    QLabel* m_caption = nullptr;
    InspectorSegmentedPicker* m_engine = nullptr;
    QLabel* m_counts = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_paste = nullptr;
    QPushButton* m_clear = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_placeholder = nullptr;
    QWidget* m_loadedRow = nullptr;
    QLabel* m_loadedLabel = nullptr;
    QWidget* m_voiceSection = nullptr;
    QCheckBox* m_matchLanguage = nullptr;
    QCheckBox* m_favoritesOnly = nullptr;
    QWidget* m_elevenRow = nullptr;
    QWidget* m_loadingRow = nullptr;
    VelotrineMenuPicker* m_voicePicker = nullptr;
    QLabel* m_voiceText = nullptr;
    QPushButton* m_reload = nullptr;
    QWidget* m_macRow = nullptr;
    VelotrineMenuPicker* m_speakerPicker = nullptr;
    QLabel* m_noSpeakers = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_footer = nullptr;
    QWidget* m_spinner = nullptr;
    VelotrineProminentButton* m_generate = nullptr;
    QWidget* m_keySetup = nullptr;
    QLineEdit* m_keyField = nullptr;
    VelotrineProminentButton* m_saveKey = nullptr;
    QPushButton* m_settings = nullptr;
    QLabel* m_keyNote = nullptr;
};

} // namespace velotrine
