#pragma once

#include "Features/Screenshots/ScreenshotEditorModel.h"
#include "Features/Screenshots/ScreenshotExportFormat.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace velotrine {

class ScreenshotCanvas;
class ScreenshotCanvasRow;
class ScreenshotEditorFooter;
class UserDefaults;

// The screenshot annotation editor: the toolbar row, the canvas row and the footer over
// the editor's own state, which lives as long as the editor. Its undo is its own, apart
// from the project's. Copy and Save hand the full-size composite to the owner's actions;
// only the export format and quality are kept as preferences. Main thread.
class ScreenshotEditorView final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kExportFormatKey = "zephyrcut.screenshot.exportFormat";
    static constexpr const char* kExportQualityKey = "zephyrcut.screenshot.exportQuality";

    // An absent action hides its controls.
    struct Actions {
        std::function<void(const QImage&)> onCopy;
        std::function<void(const QImage&, ScreenshotExportFormat, double quality)> onSave;
        std::function<void()> onClearCapture;
        // Replaces the held picture (a crop); the owner calls setImage back.
        std::function<void(const QImage&)> writeImage;
    };

    ScreenshotEditorView(const QImage& image, Actions actions, UserDefaults* defaults, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    void setStatusMessage(const std::optional<QString>& message);

    const ScreenshotEditorState& state() const { return m_state; }
    // The one road for changes: the change runs, the preferences are stored when they
    // changed, and every part shows the new state.
    void edit(const std::function<void(ScreenshotEditorState&)>& change);

    // A note being edited is committed first; none without a picture.
    QImage renderComposite();
    void copy();
    void save();

    QWidget* toolbarRow() const { return m_toolbarRow; }
    QHBoxLayout* toolbarLayout() const { return m_toolbarLayout; }
    ScreenshotCanvasRow* canvasRow() const { return m_canvasRow; }
    ScreenshotCanvas* canvas() const { return m_canvas; }
    ScreenshotEditorFooter* footer() const { return m_footer; }

signals:
    void stateChanged();

private:
    void showState();

    QImage m_image;
    Actions m_actions;
    UserDefaults* m_defaults;
    ScreenshotEditorState m_state;
    QWidget* m_toolbarRow;
    QHBoxLayout* m_toolbarLayout;
    ScreenshotCanvas* m_canvas;
    ScreenshotCanvasRow* m_canvasRow;
    ScreenshotEditorFooter* m_footer;
};

} // namespace velotrine
