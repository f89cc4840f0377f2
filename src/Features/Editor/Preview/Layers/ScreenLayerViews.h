#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/TransitionEffect.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Render/Layers/ExportKeyDisplayPainter.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

class PreviewMediaPlayer;

// One plate of the screen recording: the active clip's, or a passive side of a transition.
struct ScreenPlateFields {
    const PreviewMediaPlayer* player = nullptr;
    TimelineClip clip;
    QRectF screenRect;
    CanvasPresentationLayout::Result layout;
    QSizeF canvasSize;
    std::optional<QSizeF> exportCanvasSize;
    bool showFootage = true;
    bool polished = false;
    CanvasSettings canvas;
    ZoomLayout::Frame zoom;
    TransitionEffect::Sample transition;
    // Present only while the plate is tilted out of the canvas plane: it then draws the
    // pointer inside its pose (the top pointer layer is absent).
    const InteractionTrack* cursorTrack = nullptr;
    std::optional<CursorEnhancement> cursorSettings;
    QList<TimelineClip> screenClips;
    double time = 0; // the layer time
    QString packageURL;
    int proxyMaxEdge = 720;
    bool useOriginalPreview = false;
    CanvasLayerSwitches switches;
    double mediaAspect = 16.0 / 9.0;
    std::function<ZoomLayout::Frame()> liveZoomEvaluator;
    ClipLayerCallbacks callbacks;
};

// The plate group of the active screen clip, identified by "main-screen-plate" so that it
// carries on across clip changes: the inverted-mask backdrop, the outgoing plate, the main
// plate and the incoming plate, back to front.
struct ScreenPlateGroupFields {
    std::optional<LayerTransform> invertMaskBackdrop; // the sampled pose, when it inverts
    std::optional<ScreenPlateFields> outgoing;
    ScreenPlateFields main;
    std::optional<ScreenPlateFields> incoming;
    // The main plate's pose at its time (a default pose placed by the layout), its frame on
    // the canvas, and the plate transform T: that pose with the presentation's crop merged.
    LayerTransform displayPose;
    QRectF plateFrame;
    LayerTransform plateTransform;
};

class ScreenCanvasLayerView final : public CanvasLayerRecord<ScreenPlateGroupFields> {
public:
    explicit ScreenCanvasLayerView(ScreenPlateGroupFields fields);
    CanvasLayerSwitches switches() const override { return m_fields.main.switches; }
    LayerTransform pose() const override { return m_fields.plateTransform; }
    QSizeF canvasSize() const override { return m_fields.main.canvasSize; }
    std::optional<QUuid> clipID() const override { return m_fields.main.clip.id; }
    void appendFrameLayers(QList<FrameLayer>& layers) const override;
    // While selected: the plate's frame, resized with its aspect kept (no edge knobs), turned
    // with its flat rotation (never its flips or tilt) and moved with its transition; rounded
    // unless its mask is a circle or a path. The gestures report the plate alone.
    std::optional<CanvasChromeConfig> chromeConfig() const override;

    // The transition's offset (fractions of the frame), rotation and scale about the frame's
    // centre, in canvas points.
    static QTransform transitionMotion(const TransitionEffect::Sample& sample, const QRectF& frame);

    static inline const QString kIdentity = QStringLiteral("main-screen-plate");
    static constexpr double kMinimumChromeSide = 0.08; // canvas fractions
};

// The player's picture kept on the canvas while no screen clip is active.
struct FallbackPlateFields {
    const PreviewMediaPlayer* player = nullptr;
    QSizeF canvasSize;
    QRectF plateRect; // R
    QSizeF fullSize { 0, 0 }; // the whole captured picture inside R
    QSizeF offset { 0, 0 };
    double cornerRadius = 0;
    double zoomScale = 1; // about R's top-left corner
    QSizeF zoomOffset { 0, 0 };
    bool showFootage = true; // false draws it at opacity 0
    double time = 0; // the sample time
};

class FallbackPlateView final : public CanvasLayerRecord<FallbackPlateFields> {
public:
    explicit FallbackPlateView(FallbackPlateFields fields);
    QSizeF canvasSize() const override { return m_fields.canvasSize; }
    LayerTransform pose() const override;
    void appendFrameLayers(QList<FrameLayer>& layers) const override;

    static inline const QString kIdentity = QStringLiteral("fallback-plate");
};

// The pointer above every track, posed like the plate.
struct CursorOverlayFields {
    const InteractionTrack* track = nullptr;
    double time = 0; // the motion time
    CursorEnhancement settings;
    QList<TimelineClip> screenClips;
    QString packageURL;
    QSizeF plateSize; // F's size
    LayerTransform plateTransform; // T
    double mediaAspect = 16.0 / 9.0;
    ZoomLayout::Frame zoom;
    std::function<ZoomLayout::Frame()> zoomEvaluator;
    QSizeF canvasSize;
    QRectF plateFrame; // F
    double clipRadius = 0; // rho
    LayerTransform clipTransform; // T'
    TransitionEffect::Sample transition;
};

class CursorOverlay final : public CanvasLayerRecord<CursorOverlayFields> {
public:
    explicit CursorOverlay(CursorOverlayFields fields);
    QSizeF canvasSize() const override { return m_fields.canvasSize; }
    LayerTransform pose() const override { return m_fields.plateTransform; }
    void appendFrameLayers(QList<FrameLayer>& layers) const override;

    static inline const QString kIdentity = QStringLiteral("cursor");
};

struct KeyDisplayFields {
    const InteractionTrack* track = nullptr;
    double time = 0;
    KeyDisplaySettings settings;
    QSizeF canvasSize;
    QList<TimelineClip> screenClips;
    bool isSelected = false;
    bool isInteractive = false;
    std::function<void()> onSelect;
    std::function<void(const KeyDisplaySettings&)> onLive;
    std::function<void(const KeyDisplaySettings& before, const KeyDisplaySettings& after)> onCommit;
};

// The key chips. The row is no pick candidate: the stage takes a press on it before the
// canvas bridge (takesPressAt) and drags it itself.
class KeyDisplayOverlay final : public CanvasLayerRecord<KeyDisplayFields> {
public:
    explicit KeyDisplayOverlay(KeyDisplayFields fields);
    CanvasLayerSwitches switches() const override;
    QSizeF canvasSize() const override { return m_fields.canvasSize; }
    void appendFrameLayers(QList<FrameLayer>& layers) const override;

    // The chips shown at the layer's time, in the stage's canvas points.
    ExportFrameRenderer::KeyDisplayRow row() const;
    // While interactive: the point lies in the row grown by kPressReach.
    bool takesPressAt(QPointF canvasPoint) const;

    static inline const QString kIdentity = QStringLiteral("key-display");
    static constexpr double kPressReach = 8; // points
};

} // namespace velotrine
