#pragma once

#include "Features/Editor/MediaBin/MediaBinLayout.h"

#include "Core/Models/MediaReference.h"

#include <QAbstractScrollArea>
#include <QPoint>

#include <QUuid>
#include <functional>

#include <optional>

class QMenu;

namespace velotrine {

class MediaBinController;

// The media bin's scrolling body: one painted viewport that draws only the folders and files
// in view (rows in the list, cells in the grid), or the empty-panel message, and the drop
// highlight. No widget per item. Clicks select (Ctrl toggles, Shift ranges) or open folders, a
// double click or the add button adds at the playhead, a drag past the start distance carries
// the action set as "velotrine-media:" text, a secondary click opens the item's menu, and
// local files dropped from outside are imported. Main thread.
class MediaBinBodyView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // What the pointer is over.
    struct Hit {
        enum class Part { none, item, addButton };
        Part part = Part::none;
        int index = -1;
    };

    MediaBinBodyView(MediaBinController& bin, QWidget* parent = nullptr);

    // The modifiers of a click; tests replace the keyboard's.
    void setModifierQuery(std::function<Qt::KeyboardModifiers()> query) { m_modifiers = std::move(query); }
    // "Remove from Project…" asks this (the sidebar's confirmation).
    void setRemoveRequest(std::function<void(const MediaReference&)> request) { m_remove = std::move(request); }
    // The message shown instead of items, or empty while items are listed.
    QString placeholderMessage() const;

    MediaBinLayout layout() const;
    Hit hitAt(QPoint viewportPoint) const;
    // The item rectangle in viewport coordinates.
    QRect itemViewportRect(int index) const;
    // The menu a secondary click on the item opens (built at the click; the caller owns it).
    QMenu* makeItemMenu(int index, QWidget* parent);
    // The text a drag of the item carries.
    QString dragText(int index) const;
    // The drag's picture.
    QPixmap dragPixmap(int index) const;
    // The folder name or the file at an index of the layout.
    std::optional<QString> folderAt(int index) const;
    std::optional<MediaReference> fileAt(int index) const;

    // Fits the scroll range to the listing now (otherwise on the turn after a change).
    void syncScrollRange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void paintFolder(QPainter& painter, const MediaBinLayout& layout, int index, QPoint offset);
    void paintMedia(QPainter& painter, const MediaBinLayout& layout, int index, QPoint offset);
    void paintDropHighlight(QPainter& painter);
    void activate(const Hit& hit);
    void setDropTargeted(bool targeted);
    QString tooltipFor(const Hit& hit) const;
    bool usesGrid() const;

    MediaBinController& m_bin;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
    std::function<void(const MediaReference&)> m_remove;
    std::optional<QPoint> m_pressPoint;
    Hit m_pressHit;
    bool m_dragStarted = false;
    bool m_suppressRelease = false;
    // The file the last click was on. A double-click adds only that file: after a click that
    // opened a folder, the second click lands on whatever now lies under the pointer.
    std::optional<QUuid> m_clickedFile;
    bool m_rangePending = false;
};

} // namespace velotrine
