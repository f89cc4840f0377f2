#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Features/Editor/PreviewFrameTask.h"
#include "Render/Layers/LayerMotion.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

namespace velotrine {

// The screen plate of the canvas drawn from a still frame, with the export's drawing
// (CanvasScreenPlate::drawPosed): for a tilted or zoomed plate, with its frame, camera and
// cursor. Laid over the canvas at the canvas's size; mouse events pass through. The frame is
// fetched again when the media, the source time in eighths of a second, the clip's look or
// the whole degrees of the tilt change. Main thread.
class PosedScreenPlateOverlay : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QSizeF canvasSize;
        QRectF plate;
        LayerTransform pose = LayerTransform::identity;
        CanvasPresentationLayout::Result layout;
        CanvasSettings canvas;
        ZoomLayout::Frame zoom = ZoomLayout::Frame::identity();
        TimelineClip clip; // the screen clip
        double time = 0; // timeline seconds
        std::optional<QString> mediaPath;
        double mediaAspect = 16.0 / 9.0;
        bool showFootage = true;
        bool clipToFrame = true;
        std::optional<InteractionTrack> cursorTrack;
        std::optional<CursorEnhancement> cursorSettings;
        QList<TimelineClip> screenClips;
        std::optional<QString> packagePath;
        double maxEdge = 1280;
    };

    explicit PosedScreenPlateOverlay(QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return m_inputs; }
    const QImage& frame() const { return m_frame; }

    // The clip's sourceIn for a freeze frame, else its source time at the timeline time.
    static double sourceTime(const TimelineClip& clip, double time);
    // media path#round(8 x source time)#look#rotateX#rotateY#maxEdge, angles and edge truncated.
    static QString taskKey(const Inputs& inputs);
    // The drawing: nothing without footage or for a plate of 1 point or less either way.
    static void draw(QPainter& painter, const Inputs& inputs, const QImage& frame, const FilterContext* context);

signals:
    void frameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshFrame();

    Inputs m_inputs;
    PreviewFrameTask m_task;
    QImage m_frame;
    FilterContext m_context;
};

} // namespace velotrine
