#pragma once

#include "Features/Screenshots/ScreenshotEditorAccess.h"
#include "Features/Screenshots/ScreenshotExportFormat.h"

#include <QImage>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QHBoxLayout;
class QKeyEvent;

namespace velotrine {

class ScreenshotCanvas;
class ScreenshotCanvasRow;
class ScreenshotEditorFooter;
class ScreenshotEditorToolbar;
class UserDefaults;

// The screenshot annotation editor: the toolbar row, the canvas row and the footer over
// the editor's own state, which lives as long as the editor. Its undo is its own, apart
// from the project's. Copy and Save hand the full-size composite to the owner's actions;
// only the export format and quality are kept as preferences. Main thread.
//
// Keys: Delete and Backspace delete the selected mark and Ctrl+Z takes back the newest
// change (each only when its button is enabled); the editor claims these three ahead of the
// window's shortcuts (the workspace's Edit ▸ Undo), while a note's line edit keeps them for
// its words. Return applies a drafted crop when the crop tool is chosen, no drag runs and
// no note is being typed.
class ScreenshotEditorView final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kExportFormatKey = "zephyrcut.screenshot.exportFormat";
    static constexpr const char* kExportQualityKey = "zephyrcut.screenshot.exportQuality";

    // An absent action hides its controls.
    struct Actions {
        std::function<void(const QImage&)> onCopy;
        // True when the picture was written (not after a cancel or a failure).
        std::function<QCoro::Task<bool>(const QImage&, ScreenshotExportFormat, double quality)> onSave;
        // Asked for by "New capture"; with marks or a crop not yet saved or copied, only after
        // the user chose Discard.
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

    // Cuts the picture to the crop draft, carries the marks over and hands the new picture
    // to the owner (the editor stays); nothing when the crop cannot be applied.
    void applyCrop();

    // A note being edited is committed first; none without a picture.
    QImage renderComposite();
    void copy();
    QCoro::Task<> save();
    // "New capture": at once, or after Discard when there is work that would be lost.
    void newCapture();
    // The marks or the picture (a crop) changed since the capture or the last Save or Copy.
    bool hasUnkeptWork() const;

    QWidget* toolbarRow() const { return m_toolbarRow; }
    QHBoxLayout* toolbarLayout() const { return m_toolbarLayout; }
    ScreenshotEditorToolbar* toolbar() const { return m_toolbar; }
    ScreenshotCanvasRow* canvasRow() const { return m_canvasRow; }
    ScreenshotCanvas* canvas() const { return m_canvas; }
    ScreenshotEditorFooter* footer() const { return m_footer; }

signals:
    void stateChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showState();
    ScreenshotEditorAccess access();
    // The keys the editor claims over the window's shortcuts.
    static bool isEditorKey(const QKeyEvent& event);

    // What the last Save or Copy held: marks, and how many crops the picture had then.
    struct KeptWork {
        QList<ScreenshotEditorModel::Annotation> shapes;
        int crops = 0;
        bool operator==(const KeptWork&) const = default;
    };
    KeptWork currentWork() const { return { m_state.shapes, m_crops }; }

    QImage m_image;
    int m_crops = 0;
    KeptWork m_kept;
    Actions m_actions;
    UserDefaults* m_defaults;
    ScreenshotEditorState m_state;
    QWidget* m_toolbarRow;
    QHBoxLayout* m_toolbarLayout;
    ScreenshotEditorToolbar* m_toolbar;
    ScreenshotCanvas* m_canvas;
    ScreenshotCanvasRow* m_canvasRow;
    ScreenshotEditorFooter* m_footer;
};

} // namespace velotrine
