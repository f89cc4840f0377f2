#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Features/Editor/Preview/CanvasGuidesPainter.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QPainter;

namespace velotrine {

class CanvasSnapSession;

// The rulers and guides over the stage's canvas: the 22-point gutter with its pixel rulers,
// the guide lines with their handles and pixel badges, and the faint snap lines at the
// canvas's edges and centre. It drags guides out of a ruler, moves and deletes them, adds
// preset sets and turns the rulers, the guides and snapping on and off. Of the canvas it
// changes only the guides and the flags showGuides, showRulers and snapToGuides, on whole
// copies, handed out live while a drag runs and as one commit at its end.
//
// Positions are canvas-local stage points (the origin at the canvas's top-left corner, the
// view zoom undone); the stage paints it under the same transform as the gutter fill, so it
// scales with the view zoom like the canvas, and its numbers are canvas pixels.
//
// States: idle (no draft), moving (a guide's drag: dragGuideID and draft), creating (a ruler's
// drag: creatingOrientation, createBaseline and draft). A menu action or a ruler toggle goes
// from idle to idle with one commit. Main thread only.
class CanvasGuidesOverlay {
public:
    using LiveCanvas = std::function<void(const CanvasSettings&)>;
    // The stage's seam: (settings, baseline).
    using CommitCanvas = std::function<void(const CanvasSettings& settings, const CanvasSettings& baseline)>;

    enum class Part { none, corner, showRulersButton, topRuler, leftRuler, guide };
    struct Hit {
        Part part = Part::none;
        QUuid guideID; // for `guide`
        bool operator==(const Hit&) const = default;
    };

    CanvasGuidesOverlay();
    ~CanvasGuidesOverlay();

    // The host's inputs. A new canvas (not the first) empties the draft unless a guide is
    // being moved or created.
    void setCanvasSize(QSizeF size);
    QSizeF canvasSize() const { return m_canvasSize; }
    void setCanvas(const CanvasSettings& canvas);
    const CanvasSettings& canvas() const { return m_canvas; }
    void setSnapSession(const CanvasSnapSession* session) { m_snap = session; }
    const CanvasSnapSession* snapSession() const { return m_snap; }
    void setAllowsHideRulers(bool allows) { m_allowsHideRulers = allows; }
    void setCallbacks(LiveCanvas live, CommitCanvas commit);
    // Asked for a repaint whenever what it draws changed on its own, with the canvas-local
    // areas that changed.
    using Changed = std::function<void(const QList<QRectF>& areas)>;
    void setChanged(Changed changed) { m_changed = std::move(changed); }

    // The draft while it holds settings, else the canvas.
    const CanvasSettings& effective() const { return m_draft ? *m_draft : m_canvas; }
    const std::optional<CanvasSettings>& draft() const { return m_draft; }
    std::optional<QUuid> dragGuideID() const { return m_dragGuideID; }
    std::optional<CanvasGuide::Orientation> creatingOrientation() const { return m_creatingOrientation; }
    bool isActive(const CanvasGuide& guide) const;

    // What takes a press at a canvas-local point: the corner (or the show-rulers button),
    // a ruler strip, then a guide's 12-point band. Outside them presses go on to the layers.
    Hit hitAt(QPointF local) const;
    QString tooltipFor(const Hit& hit) const;

    // A press the overlay takes (true) starts its gesture or opens its menu at `global`.
    bool press(QPointF local, Qt::MouseButton button, QPoint global);
    bool move(QPointF local);
    bool release(QPointF local);
    bool isTracking() const { return m_press.has_value(); }
    // The grab was lost: a move commits what it reached, a creation is cancelled.
    void abandon();

    // The menus, built afresh; their items act at once.
    std::unique_ptr<QMenu> rulersMenu();
    std::unique_ptr<QMenu> guideMenu(const QUuid& id);
    // Runs a menu at a screen position; tests replace it. The default runs it modally.
    using MenuPresenter = std::function<void(QMenu&, QPoint global)>;
    static void setMenuPresenter(MenuPresenter presenter);

    // The menus' actions and the ruler toggle: one commit each against the canvas, no live.
    void commitToggleRulers(bool shown);
    void toggleGuides();
    void toggleSnap();
    void addCenterGuides();
    void addThirdsAndCenter();
    void clearGuides();
    void deleteGuide(const QUuid& id);

    // The canvas-local areas that look different once `before` is shown as `after`: the
    // guides that moved, came or went (each its line and its badge), or all the overlay
    // draws when a flag or the canvas size changed. Empty when they look the same.
    QList<QRectF> changedAreas(const CanvasSettings& before, const CanvasSettings& after) const;
    // Everything the overlay draws: the gutter and the canvas.
    QRectF paintedArea() const;

    // Draws everything (CanvasGuidesPainter), the gutter mask included, with the painter's
    // origin at the canvas's top-left corner; `deviceScale` is device pixels per point.
    void paint(QPainter& painter, double deviceScale);

    static constexpr double kGutter = 22;
    static constexpr double kHandleBand = 12;
    static constexpr double kMoveMinimum = 1;
    static constexpr double kCreateMinimum = 4;
    static constexpr double kCreateCancelDistance = 14;
    static constexpr double kActiveTolerance = 0.002;

private:
    struct Press {
        Hit hit;
        QPointF start;
        bool engaged = false;
    };
    // A location across a guide of `orientation` as a fraction of the displayed extent.
    double fractionAlong(CanvasGuide::Orientation orientation, QPointF local) const;
    void moveGuide(const QUuid& id, QPointF local);
    void endMove();
    void createGuide(CanvasGuide::Orientation orientation, QPointF local);
    void endCreate(QPointF translation);
    void commitEdited(const std::function<void(CanvasSettings&)>& edit);
    void presentMenu(std::unique_ptr<QMenu> menu, QPoint global);
    // Asks for the areas that differ from `before`, and those of `alsoGuide` (its badge
    // turns while it moves).
    void changed(const CanvasSettings& before, const std::optional<QUuid>& alsoGuide = std::nullopt);
    // A guide's line and its badge, canvas-local.
    QList<QRectF> guideAreas(const CanvasGuide& guide, const CanvasSettings& s) const;
    QSizeF m_canvasSize;
    CanvasSettings m_canvas;
    bool m_hasCanvas = false;
    const CanvasSnapSession* m_snap = nullptr;
    bool m_allowsHideRulers = true;
    LiveCanvas m_onLive;
    CommitCanvas m_onCommit;
    Changed m_changed;

    std::optional<CanvasSettings> m_draft;
    std::optional<QUuid> m_dragGuideID;
    std::optional<CanvasSettings> m_moveBaseline;
    std::optional<CanvasGuide::Orientation> m_creatingOrientation;
    std::optional<CanvasSettings> m_createBaseline;
    std::optional<Press> m_press;

    CanvasGuidesPainter m_painter;
};

} // namespace velotrine
