#pragma once

#include "Features/Recording/DisplayPreviewStore.h"
#include "Features/Recording/WindowPreviewStore.h"
#include "Features/Screenshots/ScreenshotController.h"
#include "Features/Screenshots/ScreenshotEditorView.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace velotrine {

class ActivitySpinner;
class InspectorSegmentedPicker;
class LibraryCenteredGrid;
class RecordingSettingsStore;
class ScreenshotElidedLine;
class UserDefaults;
class VelotrineProminentButton;
class VelotrineSecondaryButton;

// The library window's Screenshots page: the displays and windows as cards with live
// thumbnails and "Take a Screenshot" for a drawn region, then, once a picture is held, the
// annotation editor. The page owns its controller and both stores, made with the page.
// Main thread.
class ScreenshotHubView final : public QWidget {
    Q_OBJECT

public:
    enum class Source { displays, windows };

    struct Services {
        ScreenshotController::Services controller;
        DisplayPreviewStore::Services displays;
        WindowPreviewStore::Services windows;
        // The editor's format and quality; none keeps them for the session only.
        UserDefaults* editorDefaults = nullptr;

        static Services platform(class AppState& app, QWidget* dialogParent);
    };

    // `recordingSettings` is handed to the controller when the page is first shown.
    ScreenshotHubView(Services services, RecordingSettingsStore* recordingSettings, QWidget* parent = nullptr);
    ~ScreenshotHubView() override;

    ScreenshotController& controller() { return m_controller; }
    DisplayPreviewStore& displayStore() { return m_displayStore; }
    WindowPreviewStore& windowStore() { return m_windowStore; }

    Source source() const { return m_source; }
    void setSource(Source source);
    // Displays, then windows (with the own ones only when the plan includes them).
    QCoro::Task<> refreshSources();

    // The parts, for tests and screenshots.
    ScreenshotEditorView* editor() const { return m_editor; }
    VelotrineProminentButton* takeButton() const { return m_take; }
    VelotrineSecondaryButton* refreshButton() const { return m_refresh; }
    ActivitySpinner* headerSpinner() const { return m_spinner; }
    QLabel* hintLine() const { return m_hint; }
    ScreenshotElidedLine* statusLine() const { return m_status; }
    LibraryCenteredGrid* displayGrid() const { return m_displayGrid; }
    LibraryCenteredGrid* windowGrid() const { return m_windowGrid; }
    QLabel* displayMessage() const { return m_displayMessage; }
    QLabel* windowMessage() const { return m_windowMessage; }
    QLabel* displayLoadingLabel() const { return m_displayLoadingLabel; }
    QLabel* windowLoadingLabel() const { return m_windowLoadingLabel; }
    QStackedWidget* displayList() const { return m_displayList; }
    QStackedWidget* windowList() const { return m_windowList; }

    // "1920×1080 · Main".
    static QString displaySubtitle(const CaptureDisplayInfo& display);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makePickerPage();
    QStackedWidget* makeList(const QString& loading, QLabel*& loadingLabel, QLabel*& message,
        LibraryCenteredGrid*& grid, qreal minCardWidth, qreal spacing);
    void showDisplays();
    void showDisplayThumbnails();
    void showWindows();
    void showCapturing();
    void showImage();
    void showStatus();
    void applyPalette();
    void clearCapture();

    ScreenshotController m_controller;
    DisplayPreviewStore m_displayStore;
    WindowPreviewStore m_windowStore;
    UserDefaults* m_editorDefaults;
    RecordingSettingsStore* m_recordingSettings;
    Source m_source = Source::displays;
    bool m_appeared = false;

    VelotrineProminentButton* m_take = nullptr;
    ActivitySpinner* m_spinner = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_picker = nullptr;
    QPointer<ScreenshotEditorView> m_editor;
    InspectorSegmentedPicker* m_sourcePicker = nullptr;
    VelotrineSecondaryButton* m_refresh = nullptr;
    QLabel* m_hint = nullptr;
    ScreenshotElidedLine* m_status = nullptr;
    QStackedWidget* m_lists = nullptr;
    QStackedWidget* m_displayList = nullptr;
    QStackedWidget* m_windowList = nullptr;
    QLabel* m_displayLoadingLabel = nullptr;
    QLabel* m_windowLoadingLabel = nullptr;
    QLabel* m_displayMessage = nullptr;
    QLabel* m_windowMessage = nullptr;
    LibraryCenteredGrid* m_displayGrid = nullptr;
    LibraryCenteredGrid* m_windowGrid = nullptr;
    QList<std::uint32_t> m_shownWindowIDs;
};

} // namespace velotrine
