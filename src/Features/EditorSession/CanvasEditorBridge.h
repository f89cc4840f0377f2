#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QMouseEvent;
class QWidget;

namespace velotrine {

class CanvasBridgeMoveSession;
class EditorTypingSession;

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

// The event layer of an editor's canvas: presses on its stage (the catcher) are decided here
// before any layer or handle sees them. A left press picks, toggles (with Shift or Ctrl),
// starts a marquee or a layer move, or passes on to the chrome handles, rulers and text
// editors; a right press opens the pick menu (CanvasPickMenu).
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
// One per editor session: the editor's stage and its full-screen stage share it, and the
// bridge of another editor window never sees their presses. Main thread only.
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

    explicit CanvasEditorBridge(EditorTypingSession& typing);
    ~CanvasEditorBridge();
    CanvasEditorBridge(const CanvasEditorBridge&) = delete;
    CanvasEditorBridge& operator=(const CanvasEditorBridge&) = delete;

    EditorTypingSession& typing() const { return m_typing; }

    PickHandlers& pick() { return m_pick; }
    Layout& layout() { return m_layout; }
    CanvasBridgeMoveSession* moveSession() const;
    void setMoveSession(CanvasBridgeMoveSession* session);
    // Ends any gesture without committing and makes the handlers inert: the stage that
    // wrote them is going.
    void reset();
    // The handlers and layout were written by `stage`; resetFor(stage) resets only then.
    void noteWriter(const QWidget* stage) { m_writer = stage; }
    void resetFor(const QWidget* stage);

    // The stage on screen whose presses the bridge decides: the one that showed last, none
    // while none is shown.
    QWidget* catcher() const;
    void setCatcher(QWidget* catcher);
    // Forgets `catcher` when it is the current one (a newer stage keeps its place).
    void resignCatcher(const QWidget* catcher);
    // Makes the bridge see every press on `catcher` and its child widgets first.
    void watch(QWidget* catcher);

    std::optional<QPointF> canvasPoint(QPointF catcherLocal) const;
    bool isRulerGutterHit(QPointF catcherLocal) const;
    // 44 points of the content rect in canvas units.
    double selectionSlop() const;

    // For the drag views of the canvas chrome.
    void beginPointerCapture(const QMouseEvent* press);
    void endPointerCapture();
    bool shouldSkipLayerSelect(const QMouseEvent& press) const;

    // The press handling itself (the watcher calls these; tests drive them directly). True
    // when the press is consumed.
    bool handleLeftClick(const CanvasPress& press);
    void handleDrag(QPointF catcherLocal, bool isRelease);
    void clearStaleDragMonitorsIfNeeded();
    // The grab of a gesture was lost (a popup, another window): it ends without a commit.
    void abandonGestures();
    // Counts a press the watcher has seen.
    void notePress() { ++m_pressSequence; }

    bool isMoving() const { return m_moveClipID.has_value(); }
    bool isMarqueeTracking() const { return m_marqueeStartCanvas.has_value(); }
    int pointerCaptureDepth() const { return m_pointerCaptureDepth; }

    // Takes the focus out of text for a canvas press and asks in-place editors to finish.
    void resignTextEditingForCanvasClick();
    // Stamps a handled press, so the drag view that gets it next does not select again.
    void stamp(const CanvasPress& press);

    static constexpr double kRulerGutter = 22;
    static constexpr double kSelectionSlopPoints = 44;
    static constexpr double kUnselectedPad = 8;
    static constexpr double kMarqueeThreshold = 4;
    static constexpr double kMoveThreshold = 2;
    static constexpr double kMinimumViewScale = 0.001;

private:
    class Watcher;
    struct Stamp {
        quint64 timestamp = 0;
        quint64 sequence = 0;
    };

    bool beginMarquee(std::optional<QPointF> point, const CanvasPress& press);
    void endMarquee(bool commit);
    void marqueeReset();
    bool beginMove(const QUuid& clipID, QPointF point, const CanvasPress& press);
    void endMove(bool commit);
    void moveReset(bool committed);
    QPointF unzoomed(QPointF catcherLocal) const;
    bool targetsTextEditor(const CanvasPress& press) const;
    void setDragging(bool dragging);
    QString titleOf(const QUuid& id) const;
    bool chromeAt(QPointF point, const QUuid& id) const;

    EditorTypingSession& m_typing;
    std::unique_ptr<Watcher> m_watcher;
    QPointer<QWidget> m_catcher;
    const QWidget* m_writer = nullptr; // compared only, never called
    PickHandlers m_pick;
    Layout m_layout;
    QPointer<CanvasBridgeMoveSession> m_moveSession;
    std::optional<Stamp> m_lastHandled;
    quint64 m_pressSequence = 0; // counts the presses the watcher has seen
    std::optional<QUuid> m_moveClipID;
    std::optional<QPointF> m_moveStartCanvas;
    QSizeF m_moveLastDelta { 0, 0 };
    bool m_moveDidDrag = false;
    std::optional<QPointF> m_marqueeStartCanvas;
    std::optional<QPointF> m_marqueeCurrentCanvas;
    bool m_marqueeMoved = false;
    bool m_marqueeAdditive = false;
    int m_pointerCaptureDepth = 0;
};

} // namespace velotrine
