#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Core/Models/ZoomBlock.h"
#include "Core/Timeline/ZoomPreviewGeometry.h"
#include "Platform/Media/PreviewFrameGrabber.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace velotrine {

class PlayheadClock;

class ZoomPlacementBox;

// A still of the screen recording cropped as the canvas crops it, with the zoom's viewfinder
// (the rest dimmed) and its target mark; a click or drag places the target, reported once at
// the release through `onPlace`. A follow-cursor zoom shows where the camera follows the
// recorded pointer instead and takes no placement. With chrome: a title, a caption and the
// focus readout around the box. Stills load through the shared frame grabber under one
// generation, at most one per eighth of a second of preview time. Main thread.
class ZoomPlacementPreview : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString packageURL; // empty: no package
        std::optional<VelotrineProject> project;
        double time = 0; // the editor's playhead, while the clock neither plays nor scrubs
        double targetX = 0.5;
        double targetY = 0.5;
        double strength = 0; // without a zoom
        std::optional<ZoomBlock> zoom;
        bool useOriginalPreview = false;
        int proxyMaxEdge = 720;
        bool showsChrome = false;
        // The editor window's clock, followed while it plays or scrubs; none: `time` only.
        const PlayheadClock* clock = nullptr;
    };

    explicit ZoomPlacementPreview(QWidget* parent = nullptr);
    ~ZoomPlacementPreview() override;

    // Redraws at once; reloads the still only when the file or its time changes.
    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return m_inputs; }
    void setOnPlace(std::function<void(double x, double y)> onPlace) { m_onPlace = std::move(onPlace); }

    // The preview time: the window clock's while it plays or scrubs, else the input's.
    double previewTime() const;
    bool followsCursor() const { return m_inputs.zoom && m_inputs.zoom->followCursor; }
    ZoomPreviewGeometry geometry() const;
    QPointF focusPoint() const;
    QString focusLabel() const;
    QString caption() const;
    const QImage& still() const { return m_still; }
    const std::optional<QPointF>& liveTarget() const { return m_liveTarget; }
    // The box's height for the content's shape: 200, 260 or 320.
    static int boxHeight(const QSizeF& contentAspect);

    // For tests and benchmarks: the grabs asked of the frame grabber.
    int stillRequests() const { return m_requests; }
    // One tick of the follow timer (what the timer's timeout does).
    void followTick();
    // The progress indicator on the empty plate turns while the view shows and has no still.
    bool isShowingProgress() const { return m_progressTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class ZoomPlacementBox;
    QString reloadKey() const;
    void reloadIfNeeded(bool force);
    void updateTexts();
    void updateFollowTimer();
    // The window's clock plays or scrubs.
    bool clockRuns() const;
    void updateProgressTimer();
    void pointerAt(QPointF location, bool ended);

    Inputs m_inputs;
    std::function<void(double, double)> m_onPlace;
    QImage m_still;
    std::optional<QPointF> m_liveTarget;
    QString m_loadedKey;
    FrameGrabGeneration m_generation;
    int m_requests = 0;
    QTimer m_followTimer;
    QMetaObject::Connection m_clockConnection; // to m_inputs.clock
    QTimer m_progressTimer;
    int m_progressPhase = 0;
    ZoomPlacementBox* m_box = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_readout = nullptr;
};

} // namespace velotrine
