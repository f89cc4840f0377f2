#pragma once

#include "Features/Recording/Pickers/PickerOverlayWindow.h"
#include "Platform/Capture/ShareableContent.h"

#include <functional>
#include <optional>

namespace velotrine {

// One screen's window-picker overlay: the screen dimmed, the window under the pointer tinted
// and outlined in blue with its name and size. A click picks the window that the press found
// highlighted; Escape cancels. Candidate frames are in root pixels; the view maps them into
// its logical pixels. Main thread.
class WindowPickerOverlayView final : public PickerOverlayWindow {
    Q_OBJECT

public:
    static QColor highlightColor(); // the one blue of the highlight

    WindowPickerOverlayView(const PickerOverlaySpace& space, const QImage& backdrop, QWidget* parent = nullptr);

    void setCandidateWindows(QList<ShareableWindow> windows);
    const QList<ShareableWindow>& candidateWindows() const { return m_candidates; }
    const std::optional<ShareableWindow>& highlighted() const { return m_highlighted; }
    // Highlights the window under a point of the view; the call the pointer's moves make.
    void updateHover(QPointF localPoint);

    std::function<void(const ShareableWindow&)> onSelect;
    std::function<void()> onCancel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the highlight of `window` paints: its rectangle and its label.
    QRegion highlightArea(const ShareableWindow& window) const;
    QRect labelRect(const ShareableWindow& window) const;

    QList<ShareableWindow> m_candidates;
    std::optional<ShareableWindow> m_highlighted;
    std::optional<ShareableWindow> m_pressed; // what the press took, picked at the release
    QImage m_dimmed;
    QFont m_labelFont;
};

} // namespace velotrine
