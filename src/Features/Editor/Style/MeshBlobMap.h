#pragma once

#include "Core/Models/CanvasGradientSpec.h"

#include <QImage>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace velotrine {

class InspectorDragPair;

// The blob map: the spec's mesh (grain shown above 0.02) with one handle per blob, in one
// painted widget 120 high, clipped to corners of radius 10, which take no presses. A press
// on a handle (the topmost first) starts a drag owned by that blob for the whole gesture:
// `dragStarted`, `blobDragged` at the press and at every move, `dragFinished` once. A click
// elsewhere on the map emits `mapClicked`. The mesh picture is kept in the map's own memo
// of the last spec and size, so a drag's stream of specs never flushes a shared cache.
// setSpec and setSelectedMeshID only show values; a drag keeps its blob across them. It
// takes focus on a click, so a draft typed for the selected blob is committed first.
class MeshBlobMap : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 120;

    explicit MeshBlobMap(QWidget* parent = nullptr);
    ~MeshBlobMap() override;

    void setSpec(const CanvasGradientSpec& spec);
    void setSelectedMeshID(const std::optional<QUuid>& id);
    std::optional<QUuid> draggingMeshID() const { return m_draggingMeshID; }
    bool isDragging() const;
    // How many times the mesh picture was rendered (the memo's misses).
    int renderCount() const { return m_renders; }

    QSize sizeHint() const override { return { 300, kHeight }; }

signals:
    void mapClicked(QPointF point, QSizeF size);
    void blobDragged(const QUuid& id, QPointF point, QSizeF size);
    void dragStarted();
    void dragFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage& meshPicture();

    CanvasGradientSpec m_spec;
    std::optional<QUuid> m_selectedMeshID;
    std::optional<QUuid> m_draggingMeshID;
    InspectorDragPair* m_drag;
    bool m_pressedOnMap = false;
    // The memo: the picture of m_memoSpec at m_memoSize.
    std::optional<CanvasGradientSpec> m_memoSpec;
    QSize m_memoSize;
    QImage m_memo;
    int m_renders = 0;
};

} // namespace velotrine
