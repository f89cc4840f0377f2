#pragma once

#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorSheetFactory.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace velotrine {

class AppState;
class EditorChromeSplit;
class EditorHotkeyFilter;
class EditorSheetHost;
class EditorToolbar;
class ProcessingBanner;

// The editor window's content for one showing of the editor: the toolbar, the processing
// banner while AppState has a message, and the three-pane split over the timeline, with the
// sheets and keys on top. It only assembles: the controller it makes holds the state and
// runs everything. Made anew each time the editor is shown; the first show runs the
// controller's appear steps, and the view's end its disappear steps.
class EditorView : public QWidget {
    Q_OBJECT

public:
    using PaneFactory = std::function<QWidget*(EditorController& controller, QWidget* parent)>;

    struct Options {
        EditorController::Services controller;
        // The four panes; none gives the running program's (a stand-in where no real panel exists yet).
        PaneFactory left;
        PaneFactory center;
        PaneFactory right;
        PaneFactory bottom;
        // None gives the running program's sheets.
        std::unique_ptr<EditorSheetFactory> sheets;
        // The application's one open-settings action, for the running program's sheets.
        std::function<void()> openSettings;
    };

    EditorView(AppState& app, Options options, QWidget* parent = nullptr);
    ~EditorView() override;

    EditorController& controller() const { return *m_controller; }
    EditorToolbar* toolbar() const { return m_toolbar; }
    ProcessingBanner* processingBanner() const { return m_banner; }
    EditorChromeSplit* split() const { return m_split; }
    EditorSheetHost* sheets() const { return m_sheetHost; }
    QWidget* leftPane() const { return m_left; }
    QWidget* centerPane() const { return m_center; }
    QWidget* rightPane() const { return m_right; }
    QWidget* bottomPane() const { return m_bottom; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void syncBanner();
    void syncPanes();

    AppState& m_app;
    EditorController* m_controller;
    std::unique_ptr<EditorSheetFactory> m_sheetFactory;
    EditorToolbar* m_toolbar;
    ProcessingBanner* m_banner;
    EditorChromeSplit* m_split = nullptr;
    QWidget* m_left = nullptr;
    QWidget* m_center = nullptr;
    QWidget* m_right = nullptr;
    QWidget* m_bottom = nullptr;
    EditorSheetHost* m_sheetHost = nullptr;
    EditorHotkeyFilter* m_hotkeys = nullptr;
    bool m_appeared = false;
};

} // namespace velotrine
