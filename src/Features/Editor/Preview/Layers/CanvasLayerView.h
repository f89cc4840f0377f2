#pragma once

#include "Core/Models/LayerTransform.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeConfig.h"
#include "Render/Frame/FrameLayer.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace velotrine {

enum class CanvasLayerKind {
    screenPlate, // ScreenCanvasLayerView: the active screen clip's plate group
    fallbackPlate, // FallbackPlateView: the player's picture while no screen clip is active
    overlay, // OverlayLayerView: an image overlay
    group, // GroupLayerView
    text, // TextOverlayView
    shape, // ShapeOverlayView
    video, // VideoOverlayView: a video overlay slot
    camera, // CameraPiPView: a webcam slot
    keyDisplay, // KeyDisplayOverlay
    cursor, // CursorOverlay: the pointer above every track
};

// The five switches every canvas layer is built with: whether it is selected, may be moved,
// may be selected, shows its chrome, and whether the rotate tool is active.
struct CanvasLayerSwitches {
    bool isSelected = false;
    bool isInteractive = false;
    bool selectInteractive = false;
    bool chromeInteractive = false;
    bool rotateToolActive = false;
    bool operator==(const CanvasLayerSwitches&) const = default;
};

// One layer of the canvas stack: a plain main-thread record (not a widget, it draws nothing)
// that lives from one evaluation of the stage to the next while its identity stays in its
// track (CanvasLayerStack). It holds the inputs the stage's builders decide for it, says
// where it lies on the canvas for chrome and hit-testing, and names the layers the frame
// renderer draws for it. Geometry is in canvas points of the stage's canvas, y down.
class CanvasLayerView {
public:
    CanvasLayerView(CanvasLayerKind kind, QString identity)
        : m_kind(kind)
        , m_identity(std::move(identity))
    {
    }
    virtual ~CanvasLayerView() = default;
    CanvasLayerView(const CanvasLayerView&) = delete;
    CanvasLayerView& operator=(const CanvasLayerView&) = delete;

    CanvasLayerKind kind() const { return m_kind; }
    const QString& identity() const { return m_identity; }

    // Takes the inputs of a record built afresh for the same identity and kind.
    virtual void adopt(CanvasLayerView&& fresh) = 0;

    virtual CanvasLayerSwitches switches() const { return {}; }
    // The layer's pose at its time, with its box fitted where its kind fits one.
    virtual LayerTransform pose() const { return LayerTransform::identity; }
    // The canvas size the geometry is measured in.
    virtual QSizeF canvasSize() const { return {}; }
    // The posed box before rotation, and its outline (mask shape, rotated about the box's
    // centre); empty for a layer without a box.
    QRectF contentRect() const;
    QPainterPath outline() const;
    // Where a press picks the layer, in the same points (non-zero rule): the outline unless
    // the kind has a finer shape.
    virtual QPainterPath hitShape() const { return outline(); }
    // The clip the layer shows now; none for a layer of no clip. A slot's or the plate's record
    // keeps its identity when the clip under it changes.
    virtual std::optional<QUuid> clipID() const { return std::nullopt; }
    // The selection chrome the layer shows now, with its settings; none while it shows none.
    virtual std::optional<CanvasChromeConfig> chromeConfig() const { return std::nullopt; }

    // What the renderer draws for this layer, back to front.
    virtual void appendFrameLayers(QList<FrameLayer>& layers) const = 0;

private:
    CanvasLayerKind m_kind;
    QString m_identity;
};

// A record kind whose inputs are one value of `Fields`; adopt() replaces them.
template <typename Fields> class CanvasLayerRecord : public CanvasLayerView {
public:
    CanvasLayerRecord(CanvasLayerKind kind, QString identity, Fields fields)
        : CanvasLayerView(kind, std::move(identity))
        , m_fields(std::move(fields))
    {
    }
    const Fields& fields() const { return m_fields; }
    void adopt(CanvasLayerView&& fresh) override
    {
        m_fields = std::move(static_cast<CanvasLayerRecord&>(fresh).m_fields);
    }

protected:
    Fields m_fields;
};

} // namespace velotrine
