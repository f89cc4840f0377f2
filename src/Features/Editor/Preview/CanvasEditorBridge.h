#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QMouseEvent;
class QWidget;

namespace velotrine {

class CanvasBridgeMoveSession;

struct CanvasPickCandidate {
    QUuid id;
    QString title;
    bool operator==(const CanvasPickCandidate&) const = default;
};

struct CanvasLayerBounds {
    QUuid id;
    QRectF rect; // canvas units
};

// One press on the canvas as the bridge sees it.
struct CanvasPress {
    QPointF catcherLocal;
    Qt::KeyboardModifiers modifiers;
    int clickCount = 1; // 2 for the second press of a double click
    quint64 timestamp = 0;
    bool inCatcherWindow = true;
    QWidget* hit = nullptr; // the widget under the pointer

    bool isAdditive() const { return modifiers & (Qt::ShiftModifier | Qt::ControlModifier); }
};

// The event layer of the editor's canvas: presses on the stage (the catcher, Preview-
// CanvasHotkeys) are decided here before any layer or handle sees them. A left press picks,
// toggles (with Shift or Ctrl), starts a marquee or a layer move, or passes on to the chrome
// handles, rulers and text editors; a right press opens the pick menu (CanvasPickMenu).
// Everything it needs comes in through `pick` and `layout`, which the stage rewrites on each
// evaluation; what it decides leaves through the handlers. A handler left empty does
// nothing (answers false, or lists nothing).
//
// States: idle; marquee tracking (press on empty canvas to release); move tracking (press on
// a layer to release; every other press is consumed meanwhile); pointer capture (a drag
// view's begin to its end). A left press first clears leftovers of a gesture whose release
// was lost; a lost grab ends the gesture at once. Either way a move that was not committed
// drops its live poses (onMoveCancel), so the canvas shows the committed ones again.
//
// A namespace of static state; main thread only.
class CanvasEditorBridge {
public:
    struct PickHandlers {
        bool enabled = false;
        bool marqueeEnabled = false;
        // The pickable layers under a canvas point, the one a plain click acts on first.
        std::function<QList<CanvasPickCandidate>(QPointF)> candidatesAt;
        // Every pickable layer with its bounds, in hit-test order.
        std::function<QList<CanvasLayerBounds>()> layerBounds;
        std::function<void(const QUuid&)> onPick;
        std::function<void(const QSet<QUuid>&)> onSelectClips;
        std::function<void(const QUuid&)> onToggleClip;
        std::function<void()> onBackgroundTap;
        std::function<void(const QUuid&)> onFlipHorizontal;
        std::function<void(const QUuid&)> onFlipVertical;
        std::function<void()> onDeleteSelection;
        std::function<void()> onGroupSelection;
        std::function<bool()> canGroupSelection;
        std::function<void()> onUngroupSelection;
        std::function<bool()> canUngroupSelection;
        QSet<QUuid> selectedIDs;
        std::function<QString(const QUuid&)> selectedTitle; // empty: "Layer"
        std::function<void(std::optional<QRectF>)> onMarqueeLive;
        bool moveEnabled = false;
        std::function<void(const QUuid&)> onMoveBegin;
        std::function<void(const QUuid&, QSizeF)> onMoveLive; // offset from the press, canvas units
        std::function<void(const QUuid&, QSizeF)> onMoveEnd;
        // A move ended without a commit: its live poses go.
        std::function<void(const QUuid&)> onMoveCancel;
        std::function<bool(QPointF, const QUuid&)> chromePassThrough;
        std::function<bool(const QUuid&, QPointF)> onPathDoubleClick;
        std::function<bool(const QUuid&)> onTextDoubleClick;
        // After the text and path double-clicks: a layer's own double-click (a group opens).
        std::function<bool(const QUuid&)> onLayerDoubleClick;
        // The stage's own hit regions (the guides' handles, the rulers): a press there, left
        // or right, goes to the stage before any layer or the pick menu sees it.
        std::function<bool(QPointF catcherLocal, Qt::MouseButton button)> stageTakesPress;
    };

    // Where the canvas lies in the catcher (y down).
    struct Layout {
        QRectF contentRect; // catcher points at view scale 1
        QSizeF canvasSize; // canvas units
        double viewScale = 1; // about the catcher's centre
        QSizeF viewOffset { 0, 0 }; // after the zoom
        QSizeF catcherSize;
    };

    static PickHandlers& pick();
    static Layout& layout();
    static CanvasBridgeMoveSession* moveSession();
    static void setMoveSession(CanvasBridgeMoveSession* session);
    // Ends any gesture without committing and makes the handlers inert: the stage that
    // wrote them is going.
    static void reset();

    // Makes the bridge see every press on `catcher` and its child widgets first.
    static void watch(QWidget* catcher);

    static std::optional<QPointF> canvasPoint(QPointF catcherLocal);
    static bool isRulerGutterHit(QPointF catcherLocal);
    // 44 points of the content rect in canvas units.
    static double selectionSlop();

    // For the drag views of the canvas chrome.
    static void beginPointerCapture(const QMouseEvent* press);
    static void endPointerCapture();
    static bool shouldSkipLayerSelect(const QMouseEvent& press);

    // The press handling itself (the watcher calls these; tests drive them directly). True
    // when the press is consumed.
    static bool handleLeftClick(const CanvasPress& press);
    static void handleDrag(QPointF catcherLocal, bool isRelease);
    static void clearStaleDragMonitorsIfNeeded();
    // The grab of a gesture was lost (a popup, another window): it ends without a commit.
    static void abandonGestures();

    static bool isMoving();
    static bool isMarqueeTracking();
    static int pointerCaptureDepth();

    // Takes the focus out of text for a canvas press and asks in-place editors to finish.
    static void resignTextEditingForCanvasClick();
    // Stamps a handled press, so the drag view that gets it next does not select again.
    static void stamp(const CanvasPress& press);

    static constexpr double kRulerGutter = 22;
    static constexpr double kSelectionSlopPoints = 44;
    static constexpr double kUnselectedPad = 8;
    static constexpr double kMarqueeThreshold = 4;
    static constexpr double kMoveThreshold = 2;
    static constexpr double kMinimumViewScale = 0.001;

private:
    static bool beginMarquee(std::optional<QPointF> point, const CanvasPress& press);
    static void endMarquee(bool commit);
    static void marqueeReset();
    static bool beginMove(const QUuid& clipID, QPointF point, const CanvasPress& press);
    static void endMove(bool commit);
    static void moveReset(bool committed);
    static QPointF unzoomed(QPointF catcherLocal);
    static bool targetsTextEditor(const CanvasPress& press);
    static void setDragging(bool dragging);
};

} // namespace velotrine
