#pragma once

#include <QToolBar>

namespace velotrine {

class EditorController;
class ExportPillButton;
class PanelToggleTile;
class ToolbarLabelButton;

// The editor's fixed toolbar: "Library" at the leading edge; the sidebar and inspector
// toggles, a divider, "Smart Zoom" (only for a project with a screen recording and clicks)
// and Export at the trailing edge, 8 apart with 12 after the last. It keeps no state: it
// shows the controller's and calls it.
class EditorToolbar : public QToolBar {
    Q_OBJECT

public:
    explicit EditorToolbar(EditorController& controller, QWidget* parent = nullptr);

    ToolbarLabelButton* libraryButton() const { return m_library; }
    PanelToggleTile* leftToggle() const { return m_left; }
    PanelToggleTile* rightToggle() const { return m_right; }
    ToolbarLabelButton* smartZoomButton() const { return m_smartZoom; }
    ExportPillButton* exportButton() const { return m_export; }

    static constexpr int kHeight = 44;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    EditorController& m_controller;
    ToolbarLabelButton* m_library;
    PanelToggleTile* m_left;
    PanelToggleTile* m_right;
    ToolbarLabelButton* m_smartZoom;
    ExportPillButton* m_export;
};

} // namespace velotrine
