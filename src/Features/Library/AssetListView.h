#pragma once

#include <QListView>

#include <functional>
#include <optional>

namespace velotrine {

class AssetLibraryStore;
class AssetListModel;

// The list of an asset view: uniform rows, drags out the asset's file as a URL, takes drops
// of files (accepted at once, imported by the owner) and paints the drop target behind its
// rows. In the panel style it has no scroll bars and is as tall as its rows, so the sidebar
// scrolls it. Main thread.
class AssetListView : public QListView {
    Q_OBJECT

public:
    AssetListView(AssetLibraryStore& store, const AssetListModel& model, bool panel, QWidget* parent = nullptr);

    bool isDropTargeted() const { return m_dropTargeted; }
    // Called with the local files of a drop (possibly none).
    void setOnDrop(std::function<void(const QStringList& files)> onDrop) { m_onDrop = std::move(onDrop); }
    // The file a drag of the row carries; none for a refused path.
    std::optional<QString> dragFile(int row) const;
    QSize sizeHint() const override;
    // The inset of the drop target: 16 on the page, 8 in the panel.
    int dropInset() const { return m_panel ? 8 : 16; }

signals:
    void dropTargetedChanged(bool targeted);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setDropTargeted(bool targeted);

    AssetLibraryStore& m_store;
    const AssetListModel& m_model;
    bool m_panel;
    bool m_dropTargeted = false;
    std::function<void(const QStringList&)> m_onDrop;
};

} // namespace velotrine
