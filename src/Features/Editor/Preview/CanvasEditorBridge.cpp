#include "Features/Editor/Preview/CanvasEditorBridge.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "App/EditorNotifications.h"
#include "Features/Editor/Preview/CanvasPickMenu.h"
#include "Features/Editor/Preview/CanvasSnapSession.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

struct Stamp {
    quint64 timestamp = 0;
    quint64 sequence = 0;
};

struct BridgeState {
    CanvasEditorBridge::PickHandlers pick;
    CanvasEditorBridge::Layout layout;
    QPointer<CanvasBridgeMoveSession> moveSession;
    std::optional<Stamp> lastHandled;
    quint64 pressSequence = 0; // counts the presses the watcher has seen
    std::optional<QUuid> moveClipID;
    std::optional<QPointF> moveStartCanvas;
    QSizeF moveLastDelta { 0, 0 };
    bool moveDidDrag = false;
    std::optional<QPointF> marqueeStartCanvas;
    std::optional<QPointF> marqueeCurrentCanvas;
    bool marqueeMoved = false;
    bool marqueeAdditive = false;
    int pointerCaptureDepth = 0;
};

BridgeState& state()
{
    static BridgeState bridge;
    return bridge;
}

QWidget* catcher()
{
    QWidget* view = PreviewCanvasHotkeys::active();
    return view && view->isVisible() ? view : nullptr;
}

// Any overlap counts, also for a layer without width or height.
bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

QRectF grown(const QRectF& rect, double by) { return rect.normalized().adjusted(-by, -by, by, by); }

QRectF spanned(QPointF a, QPointF b)
{
    return { std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(std::abs(b.x() - a.x()), 1.0),
        std::max(std::abs(b.y() - a.y()), 1.0) };
}

QString titleOf(const QUuid& id)
{
    const auto& title = state().pick.selectedTitle;
    return title ? title(id) : QStringLiteral("Layer");
}

bool chromeAt(QPointF point, const QUuid& id)
{
    const auto& chrome = state().pick.chromePassThrough;
    return chrome && chrome(point, id);
}

// Sees the presses of the catcher and its children before they do; children added later
// are watched as they arrive.
class BridgeWatcher final : public QObject {
public:
    static BridgeWatcher& shared()
    {
        static BridgeWatcher* watcher = new BridgeWatcher; // lives until exit
        return *watcher;
    }

    void watchTree(QWidget* widget)
    {
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watchTree(child);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return press(widget, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return drag(widget, static_cast<QMouseEvent*>(event));
        case QEvent::UngrabMouse:
            CanvasEditorBridge::abandonGestures();
            return false;
        case QEvent::FocusOut:
        case QEvent::WindowDeactivate:
            if (widget == catcher()) {
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                if (event->type() == QEvent::WindowDeactivate || reason == Qt::PopupFocusReason
                    || reason == Qt::ActiveWindowFocusReason)
                    CanvasEditorBridge::abandonGestures();
            }
            return false;
        default:
            return false;
        }
    }

private:
    bool press(QWidget* widget, QMouseEvent* event)
    {
        // An unhandled press reaches each parent of its first receiver in turn.
        if (event == m_lastEvent && m_lastReceiver && widget != m_lastReceiver && widget->isAncestorOf(m_lastReceiver))
            return m_lastResult;
        m_lastEvent = event;
        m_lastReceiver = widget;
        ++state().pressSequence;
        m_lastResult = decide(widget, event);
        return m_lastResult;
    }

    bool decide(QWidget* widget, QMouseEvent* event)
    {
        QWidget* view = catcher();
        if (!view)
            return false;
        CanvasPress press;
        press.catcherLocal = widget == view ? event->position() : QPointF(widget->mapTo(view, event->position()));
        press.modifiers = event->modifiers();
        press.clickCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
        press.timestamp = event->timestamp();
        press.inCatcherWindow = widget->window() == view->window();
        press.hit = widget;
        if (event->button() == Qt::LeftButton) {
            CanvasEditorBridge::clearStaleDragMonitorsIfNeeded();
            return CanvasEditorBridge::handleLeftClick(press);
        }
        if (CanvasEditorBridge::isMoving())
            return true; // no menu in the middle of a move
        if (event->button() == Qt::RightButton)
            return CanvasPickMenu::handleContextPick(press);
        return false;
    }

    bool drag(QWidget* widget, QMouseEvent* event)
    {
        if (!CanvasEditorBridge::isMoving() && !CanvasEditorBridge::isMarqueeTracking())
            return false;
        const bool release = event->type() == QEvent::MouseButtonRelease;
        if (release && event->button() != Qt::LeftButton)
            return true;
        QWidget* view = catcher();
        const QPointF local = !view ? event->position()
            : widget == view        ? event->position()
                                    : QPointF(widget->mapTo(view, event->position()));
        CanvasEditorBridge::handleDrag(local, release);
        return true;
    }

    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
    bool m_lastResult = false;
};

} // namespace

CanvasEditorBridge::PickHandlers& CanvasEditorBridge::pick() { return state().pick; }

CanvasEditorBridge::Layout& CanvasEditorBridge::layout() { return state().layout; }

CanvasBridgeMoveSession* CanvasEditorBridge::moveSession() { return state().moveSession.data(); }

void CanvasEditorBridge::setMoveSession(CanvasBridgeMoveSession* session) { state().moveSession = session; }

void CanvasEditorBridge::reset()
{
    abandonGestures();
    BridgeState& s = state();
    s.pointerCaptureDepth = 0;
    s.pick = {};
    s.layout = {};
    s.lastHandled.reset();
}

void CanvasEditorBridge::watch(QWidget* catcherView) { BridgeWatcher::shared().watchTree(catcherView); }

QPointF CanvasEditorBridge::unzoomed(QPointF p)
{
    const Layout& l = state().layout;
    const double scale = std::max(l.viewScale, kMinimumViewScale);
    const QPointF half(l.catcherSize.width() / 2, l.catcherSize.height() / 2);
    return (p - QPointF(l.viewOffset.width(), l.viewOffset.height()) - half) / scale + half;
}

std::optional<QPointF> CanvasEditorBridge::canvasPoint(QPointF catcherLocal)
{
    const Layout& l = state().layout;
    const QRectF& r = l.contentRect;
    const QSizeF& c = l.canvasSize;
    if (r.width() <= 2 || r.height() <= 2 || c.width() <= 2 || c.height() <= 2)
        return std::nullopt;
    const QPointF q = unzoomed(catcherLocal);
    // Layers hanging off the canvas edge stay pickable within this margin.
    const double margin = std::max(280.0, 0.75 * std::max(r.width(), r.height()));
    if (!grown(r, margin).contains(q))
        return std::nullopt;
    return QPointF(c.width() * (q.x() - r.left()) / r.width(), c.height() * (q.y() - r.top()) / r.height());
}

bool CanvasEditorBridge::isRulerGutterHit(QPointF catcherLocal)
{
    const Layout& l = state().layout;
    const QRectF& r = l.contentRect;
    const QSizeF& k = l.catcherSize;
    if (k.width() <= 2 || k.height() <= 2 || r.width() <= 2 || r.height() <= 2)
        return false;
    const QPointF q = unzoomed(catcherLocal);
    const double g = kRulerGutter;
    const bool inTopRows = r.top() - g <= q.y() && q.y() < r.top();
    const bool inLeftColumns = r.left() - g <= q.x() && q.x() < r.left();
    const bool corner = inLeftColumns && inTopRows;
    const bool top = inTopRows && r.left() - g <= q.x() && q.x() <= r.right();
    const bool left = inLeftColumns && r.top() - g <= q.y() && q.y() <= r.bottom();
    return corner || top || left;
}

double CanvasEditorBridge::selectionSlop()
{
    const Layout& l = state().layout;
    return kSelectionSlopPoints * l.canvasSize.width() / std::max(l.contentRect.width(), 1.0);
}

void CanvasEditorBridge::stamp(const CanvasPress& press)
{
    state().lastHandled = Stamp { press.timestamp, state().pressSequence };
}

void CanvasEditorBridge::setDragging(bool dragging)
{
    if (CanvasBridgeMoveSession* session = state().moveSession)
        session->setDragging(dragging);
}

bool CanvasEditorBridge::targetsTextEditor(const CanvasPress& press)
{
    // A press in the box of the canvas's in-place editor places its caret.
    const QWidget* view = catcher();
    const std::optional<QPointF> global
        = view ? std::optional(QPointF(view->mapToGlobal(press.catcherLocal))) : std::nullopt;
    return press.hit && EditorTypingSession::isTextHit(press.hit, global);
}

void CanvasEditorBridge::resignTextEditingForCanvasClick()
{
    QWidget* view = catcher();
    QWidget* window = view ? view->window() : QApplication::activeWindow();
    if (window) {
        if (QWidget* focus = window->focusWidget(); EditorTypingSession::isEditableTextInput(focus))
            focus->clearFocus(); // ends editing: the field commits on focus-out
        if (view && view->window() == window)
            view->setFocus(Qt::MouseFocusReason);
        else if (QWidget* focus = window->focusWidget())
            focus->clearFocus();
    }
    emit EditorNotifications::shared().endTextEditingRequested();
    QMetaObject::invokeMethod(
        qApp, [] { EditorTypingSession::shared().refresh(); }, Qt::QueuedConnection);
}

bool CanvasEditorBridge::handleLeftClick(const CanvasPress& press)
{
    BridgeState& s = state();
    // Copied: a handler may rewrite the record.
    const PickHandlers pick = s.pick;
    if (!pick.enabled)
        return false;
    QWidget* view = catcher();
    if (!view || !press.inCatcherWindow)
        return false;
    if (s.moveClipID)
        return true;
    if (!QRectF(view->rect()).contains(press.catcherLocal) || targetsTextEditor(press))
        return false;
    s.layout.catcherSize = view->size();
    if (isRulerGutterHit(press.catcherLocal))
        return false;
    if (pick.stageTakesPress && pick.stageTakesPress(press.catcherLocal, Qt::LeftButton))
        return false;

    const auto emptyCanvas = [&](std::optional<QPointF> point) {
        if (pick.marqueeEnabled) {
            resignTextEditingForCanvasClick();
            return beginMarquee(point, press);
        }
        stamp(press);
        resignTextEditingForCanvasClick();
        if (!pick.selectedIDs.isEmpty() && pick.onBackgroundTap)
            pick.onBackgroundTap();
        return true;
    };
    const std::optional<QPointF> point = canvasPoint(press.catcherLocal);
    if (!point)
        return emptyCanvas(std::nullopt);
    const QPointF p = *point;

    const QList<CanvasLayerBounds> bounds = pick.layerBounds ? pick.layerBounds() : QList<CanvasLayerBounds>();
    const double slop = selectionSlop();
    const auto nearSelected = [&]() -> std::optional<CanvasPickCandidate> {
        for (const CanvasLayerBounds& entry : bounds) {
            if (pick.selectedIDs.contains(entry.id) && (grown(entry.rect, slop).contains(p) || chromeAt(p, entry.id)))
                return CanvasPickCandidate { entry.id, titleOf(entry.id) };
        }
        return std::nullopt;
    };
    QList<CanvasPickCandidate> candidates = pick.candidatesAt ? pick.candidatesAt(p) : QList<CanvasPickCandidate>();
    if (candidates.isEmpty()) {
        if (auto selected = nearSelected())
            candidates = { *selected };
    }
    if (candidates.isEmpty()) {
        for (const CanvasLayerBounds& entry : bounds) {
            if (grown(entry.rect, kUnselectedPad).contains(p) || chromeAt(p, entry.id)) {
                candidates = { CanvasPickCandidate { entry.id, titleOf(entry.id) } };
                break;
            }
        }
    }
    // A selected layer near the press wins over one on top of it, so a covered selection
    // can still be grabbed.
    if (!press.isAdditive()) {
        if (auto selected = nearSelected())
            candidates = { *selected };
    }
    if (candidates.isEmpty())
        return emptyCanvas(p);

    const QUuid target = candidates.first().id;
    if (press.isAdditive()) {
        resignTextEditingForCanvasClick();
        stamp(press);
        if (pick.onToggleClip)
            pick.onToggleClip(target);
        return true;
    }
    const bool wasSelected = pick.selectedIDs.contains(target);
    if (!wasSelected) {
        stamp(press);
        if (pick.onPick)
            pick.onPick(target);
    }
    if (press.clickCount >= 2 && pick.onTextDoubleClick && pick.onTextDoubleClick(target)) {
        stamp(press);
        return true;
    }
    resignTextEditingForCanvasClick();
    if (press.clickCount >= 2 && pick.onPathDoubleClick && pick.onPathDoubleClick(target, p)) {
        stamp(press);
        return true;
    }
    if (press.clickCount >= 2 && pick.onLayerDoubleClick && pick.onLayerDoubleClick(target)) {
        stamp(press);
        return true;
    }
    if (chromeAt(p, target))
        return false; // the handle's own drag view takes the press
    if (pick.moveEnabled)
        return beginMove(target, p, press);
    if (wasSelected)
        return false; // the layer's own gestures take it
    stamp(press);
    return true;
}

bool CanvasEditorBridge::beginMarquee(std::optional<QPointF> point, const CanvasPress& press)
{
    BridgeState& s = state();
    const PickHandlers pick = s.pick;
    stamp(press);
    s.marqueeAdditive = press.isAdditive();
    s.marqueeMoved = false;
    if (!point) {
        if (!s.marqueeAdditive && !pick.selectedIDs.isEmpty() && pick.onBackgroundTap)
            pick.onBackgroundTap();
        if (pick.onMarqueeLive)
            pick.onMarqueeLive(std::nullopt);
        return true;
    }
    s.marqueeStartCanvas = point;
    s.marqueeCurrentCanvas = point;
    if (pick.onMarqueeLive)
        pick.onMarqueeLive(std::nullopt);
    return true;
}

void CanvasEditorBridge::handleDrag(QPointF catcherLocal, bool isRelease)
{
    BridgeState& s = state();
    QWidget* view = catcher();
    if (s.moveClipID) {
        if (!view || !s.moveStartCanvas) {
            moveReset(false);
            return;
        }
        s.layout.catcherSize = view->size();
        if (const std::optional<QPointF> q = canvasPoint(catcherLocal)) {
            const QPointF delta = *q - *s.moveStartCanvas;
            s.moveLastDelta = QSizeF(delta.x(), delta.y());
            if (std::hypot(delta.x(), delta.y()) >= kMoveThreshold) {
                s.moveDidDrag = true;
                const auto live = s.pick.onMoveLive;
                if (live)
                    live(*s.moveClipID, s.moveLastDelta);
            }
        }
        if (isRelease)
            endMove(true);
        return;
    }
    if (!s.marqueeStartCanvas)
        return;
    if (!view) {
        marqueeReset();
        return;
    }
    s.layout.catcherSize = view->size();
    if (const std::optional<QPointF> q = canvasPoint(catcherLocal)) {
        s.marqueeCurrentCanvas = q;
        const QPointF start = *s.marqueeStartCanvas;
        if (std::abs(q->x() - start.x()) >= kMarqueeThreshold || std::abs(q->y() - start.y()) >= kMarqueeThreshold) {
            s.marqueeMoved = true;
            const auto live = s.pick.onMarqueeLive;
            if (live)
                live(spanned(start, *q));
        }
    }
    if (isRelease)
        endMarquee(true);
}

void CanvasEditorBridge::endMarquee(bool commit)
{
    BridgeState& s = state();
    const PickHandlers pick = s.pick;
    if (commit && s.marqueeStartCanvas) {
        if (s.marqueeMoved) {
            const QRectF area = spanned(*s.marqueeStartCanvas, s.marqueeCurrentCanvas.value_or(*s.marqueeStartCanvas));
            QSet<QUuid> hits;
            if (pick.layerBounds) {
                for (const CanvasLayerBounds& entry : pick.layerBounds()) {
                    if (overlaps(entry.rect.normalized(), area))
                        hits.insert(entry.id);
                }
            }
            if (s.marqueeAdditive)
                hits.unite(pick.selectedIDs);
            if (pick.onSelectClips)
                pick.onSelectClips(hits);
        } else if (!s.marqueeAdditive && pick.onBackgroundTap) {
            pick.onBackgroundTap();
        }
    }
    marqueeReset();
}

void CanvasEditorBridge::marqueeReset()
{
    BridgeState& s = state();
    const bool wasTracking = s.marqueeStartCanvas.has_value();
    s.marqueeStartCanvas.reset();
    s.marqueeCurrentCanvas.reset();
    s.marqueeMoved = false;
    s.marqueeAdditive = false;
    if (wasTracking && s.pick.onMarqueeLive)
        s.pick.onMarqueeLive(std::nullopt);
}

bool CanvasEditorBridge::beginMove(const QUuid& clipID, QPointF point, const CanvasPress& press)
{
    BridgeState& s = state();
    stamp(press);
    marqueeReset();
    s.moveClipID = clipID;
    s.moveStartCanvas = point;
    s.moveLastDelta = QSizeF(0, 0);
    s.moveDidDrag = false;
    setDragging(true);
    const auto begin = s.pick.onMoveBegin;
    if (begin)
        begin(clipID);
    if (QWidget* view = catcher())
        view->setCursor(Qt::ClosedHandCursor);
    return true;
}

void CanvasEditorBridge::endMove(bool commit)
{
    BridgeState& s = state();
    const bool commits = commit && s.moveClipID && s.moveDidDrag;
    if (commits) {
        const auto end = s.pick.onMoveEnd;
        if (end)
            end(*s.moveClipID, s.moveLastDelta);
    }
    moveReset(commits);
}

void CanvasEditorBridge::moveReset(bool committed)
{
    BridgeState& s = state();
    const std::optional<QUuid> moved = s.moveClipID;
    setDragging(false);
    s.moveClipID.reset();
    s.moveStartCanvas.reset();
    s.moveLastDelta = QSizeF(0, 0);
    s.moveDidDrag = false;
    if (QWidget* view = catcher())
        view->setCursor(Qt::ArrowCursor);
    // Without a commit the live poses of the move would stay on the canvas.
    if (moved && !committed && s.pick.onMoveCancel) {
        const auto cancel = s.pick.onMoveCancel;
        cancel(*moved);
    }
}

void CanvasEditorBridge::beginPointerCapture(const QMouseEvent* press)
{
    BridgeState& s = state();
    ++s.pointerCaptureDepth;
    if (press)
        s.lastHandled = Stamp { press->timestamp(), s.pressSequence };
    if (!s.moveClipID)
        setDragging(true);
}

void CanvasEditorBridge::endPointerCapture()
{
    BridgeState& s = state();
    s.pointerCaptureDepth = std::max(s.pointerCaptureDepth - 1, 0);
    if (s.pointerCaptureDepth == 0 && !s.moveClipID)
        setDragging(false);
}

bool CanvasEditorBridge::shouldSkipLayerSelect(const QMouseEvent& press)
{
    const BridgeState& s = state();
    if (s.pointerCaptureDepth > 0 || s.moveClipID)
        return true;
    return s.lastHandled && s.lastHandled->timestamp == press.timestamp() && s.lastHandled->sequence == s.pressSequence;
}

void CanvasEditorBridge::clearStaleDragMonitorsIfNeeded()
{
    BridgeState& s = state();
    if (s.moveClipID)
        moveReset(false);
    if (s.marqueeStartCanvas)
        marqueeReset();
    if (s.pointerCaptureDepth >= 1) {
        s.pointerCaptureDepth = 0;
        if (!s.moveClipID)
            setDragging(false);
    }
}

void CanvasEditorBridge::abandonGestures()
{
    BridgeState& s = state();
    if (s.moveClipID)
        moveReset(false);
    if (s.marqueeStartCanvas)
        marqueeReset();
}

bool CanvasEditorBridge::isMoving() { return state().moveClipID.has_value(); }

bool CanvasEditorBridge::isMarqueeTracking() { return state().marqueeStartCanvas.has_value(); }

int CanvasEditorBridge::pointerCaptureDepth() { return state().pointerCaptureDepth; }

} // namespace velotrine
