#include "Features/EditorSession/CanvasEditorBridge.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/EditorSession/CanvasPickMenu.h"
#include "Features/EditorSession/CanvasSnapSession.h"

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

} // namespace

// Sees the presses of the catcher and its children before they do; children added later
// are watched as they arrive.
class CanvasEditorBridge::Watcher final : public QObject {
public:
    explicit Watcher(CanvasEditorBridge& bridge)
        : m_bridge(bridge)
    {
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
            m_bridge.abandonGestures();
            return false;
        case QEvent::FocusOut:
        case QEvent::WindowDeactivate:
            if (widget == m_bridge.catcher()) {
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                if (event->type() == QEvent::WindowDeactivate || reason == Qt::PopupFocusReason
                    || reason == Qt::ActiveWindowFocusReason)
                    m_bridge.abandonGestures();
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
        m_bridge.notePress();
        m_lastResult = decide(widget, event);
        return m_lastResult;
    }

    bool decide(QWidget* widget, QMouseEvent* event)
    {
        QWidget* view = m_bridge.catcher();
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
            m_bridge.clearStaleDragMonitorsIfNeeded();
            return m_bridge.handleLeftClick(press);
        }
        if (m_bridge.isMoving())
            return true; // no menu in the middle of a move
        if (event->button() == Qt::RightButton)
            return CanvasPickMenu::handleContextPick(m_bridge, press);
        return false;
    }

    bool drag(QWidget* widget, QMouseEvent* event)
    {
        if (!m_bridge.isMoving() && !m_bridge.isMarqueeTracking())
            return false;
        const bool release = event->type() == QEvent::MouseButtonRelease;
        if (release && event->button() != Qt::LeftButton)
            return true;
        QWidget* view = m_bridge.catcher();
        const QPointF local = !view ? event->position()
            : widget == view        ? event->position()
                                    : QPointF(widget->mapTo(view, event->position()));
        m_bridge.handleDrag(local, release);
        return true;
    }

    CanvasEditorBridge& m_bridge;
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
    bool m_lastResult = false;
};

CanvasEditorBridge::CanvasEditorBridge(EditorTypingSession& typing)
    : m_typing(typing)
    , m_watcher(std::make_unique<Watcher>(*this))
{
}

CanvasEditorBridge::~CanvasEditorBridge() = default;

CanvasBridgeMoveSession* CanvasEditorBridge::moveSession() const { return m_moveSession.data(); }

void CanvasEditorBridge::setMoveSession(CanvasBridgeMoveSession* session) { m_moveSession = session; }

QWidget* CanvasEditorBridge::catcher() const
{
    return m_catcher && m_catcher->isVisible() ? m_catcher.data() : nullptr;
}

void CanvasEditorBridge::setCatcher(QWidget* catcher) { m_catcher = catcher; }

void CanvasEditorBridge::resignCatcher(const QWidget* catcher)
{
    if (m_catcher == catcher)
        m_catcher = nullptr;
}

void CanvasEditorBridge::reset()
{
    abandonGestures();
    m_pointerCaptureDepth = 0;
    m_pick = {};
    m_layout = {};
    m_lastHandled.reset();
}

void CanvasEditorBridge::resetFor(const QWidget* stage)
{
    if (m_writer != stage)
        return;
    reset();
    m_writer = nullptr;
}

void CanvasEditorBridge::watch(QWidget* catcherView) { m_watcher->watchTree(catcherView); }

QPointF CanvasEditorBridge::unzoomed(QPointF p) const
{
    const Layout& l = m_layout;
    const double scale = std::max(l.viewScale, kMinimumViewScale);
    const QPointF half(l.catcherSize.width() / 2, l.catcherSize.height() / 2);
    return (p - QPointF(l.viewOffset.width(), l.viewOffset.height()) - half) / scale + half;
}

std::optional<QPointF> CanvasEditorBridge::canvasPoint(QPointF catcherLocal) const
{
    const Layout& l = m_layout;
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

bool CanvasEditorBridge::isRulerGutterHit(QPointF catcherLocal) const
{
    const Layout& l = m_layout;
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

double CanvasEditorBridge::selectionSlop() const
{
    const Layout& l = m_layout;
    return kSelectionSlopPoints * l.canvasSize.width() / std::max(l.contentRect.width(), 1.0);
}

QString CanvasEditorBridge::titleOf(const QUuid& id) const
{
    return m_pick.selectedTitle ? m_pick.selectedTitle(id) : QStringLiteral("Layer");
}

bool CanvasEditorBridge::chromeAt(QPointF point, const QUuid& id) const
{
    return m_pick.chromePassThrough && m_pick.chromePassThrough(point, id);
}

void CanvasEditorBridge::stamp(const CanvasPress& press) { m_lastHandled = Stamp { press.timestamp, m_pressSequence }; }

void CanvasEditorBridge::setDragging(bool dragging)
{
    if (CanvasBridgeMoveSession* session = m_moveSession)
        session->setDragging(dragging);
}

bool CanvasEditorBridge::targetsTextEditor(const CanvasPress& press) const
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
    emit m_typing.endTextEditingRequested();
    QMetaObject::invokeMethod(
        &m_typing, [typing = &m_typing] { typing->refresh(); }, Qt::QueuedConnection);
}

bool CanvasEditorBridge::handleLeftClick(const CanvasPress& press)
{
    // Copied: a handler may rewrite the record.
    const PickHandlers pick = m_pick;
    if (!pick.enabled)
        return false;
    QWidget* view = catcher();
    if (!view || !press.inCatcherWindow)
        return false;
    if (m_moveClipID)
        return true;
    if (!QRectF(view->rect()).contains(press.catcherLocal) || targetsTextEditor(press))
        return false;
    m_layout.catcherSize = view->size();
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
    const PickHandlers pick = m_pick;
    stamp(press);
    m_marqueeAdditive = press.isAdditive();
    m_marqueeMoved = false;
    if (!point) {
        if (!m_marqueeAdditive && !pick.selectedIDs.isEmpty() && pick.onBackgroundTap)
            pick.onBackgroundTap();
        if (pick.onMarqueeLive)
            pick.onMarqueeLive(std::nullopt);
        return true;
    }
    m_marqueeStartCanvas = point;
    m_marqueeCurrentCanvas = point;
    if (pick.onMarqueeLive)
        pick.onMarqueeLive(std::nullopt);
    return true;
}

void CanvasEditorBridge::handleDrag(QPointF catcherLocal, bool isRelease)
{
    QWidget* view = catcher();
    if (m_moveClipID) {
        if (!view || !m_moveStartCanvas) {
            moveReset(false);
            return;
        }
        m_layout.catcherSize = view->size();
        if (const std::optional<QPointF> q = canvasPoint(catcherLocal)) {
            const QPointF delta = *q - *m_moveStartCanvas;
            m_moveLastDelta = QSizeF(delta.x(), delta.y());
            if (std::hypot(delta.x(), delta.y()) >= kMoveThreshold) {
                m_moveDidDrag = true;
                const auto live = m_pick.onMoveLive;
                if (live)
                    live(*m_moveClipID, m_moveLastDelta);
            }
        }
        if (isRelease)
            endMove(true);
        return;
    }
    if (!m_marqueeStartCanvas)
        return;
    if (!view) {
        marqueeReset();
        return;
    }
    m_layout.catcherSize = view->size();
    if (const std::optional<QPointF> q = canvasPoint(catcherLocal)) {
        m_marqueeCurrentCanvas = q;
        const QPointF start = *m_marqueeStartCanvas;
        if (std::abs(q->x() - start.x()) >= kMarqueeThreshold || std::abs(q->y() - start.y()) >= kMarqueeThreshold) {
            m_marqueeMoved = true;
            const auto live = m_pick.onMarqueeLive;
            if (live)
                live(spanned(start, *q));
        }
    }
    if (isRelease)
        endMarquee(true);
}

void CanvasEditorBridge::endMarquee(bool commit)
{
    const PickHandlers pick = m_pick;
    if (commit && m_marqueeStartCanvas) {
        if (m_marqueeMoved) {
            const QRectF area = spanned(*m_marqueeStartCanvas, m_marqueeCurrentCanvas.value_or(*m_marqueeStartCanvas));
            QSet<QUuid> hits;
            if (pick.layerBounds) {
                for (const CanvasLayerBounds& entry : pick.layerBounds()) {
                    if (overlaps(entry.rect.normalized(), area))
                        hits.insert(entry.id);
                }
            }
            if (m_marqueeAdditive)
                hits.unite(pick.selectedIDs);
            if (pick.onSelectClips)
                pick.onSelectClips(hits);
        } else if (!m_marqueeAdditive && pick.onBackgroundTap) {
            pick.onBackgroundTap();
        }
    }
    marqueeReset();
}

void CanvasEditorBridge::marqueeReset()
{
    const bool wasTracking = m_marqueeStartCanvas.has_value();
    m_marqueeStartCanvas.reset();
    m_marqueeCurrentCanvas.reset();
    m_marqueeMoved = false;
    m_marqueeAdditive = false;
    if (wasTracking && m_pick.onMarqueeLive)
        m_pick.onMarqueeLive(std::nullopt);
}

bool CanvasEditorBridge::beginMove(const QUuid& clipID, QPointF point, const CanvasPress& press)
{
    stamp(press);
    marqueeReset();
    m_moveClipID = clipID;
    m_moveStartCanvas = point;
    m_moveLastDelta = QSizeF(0, 0);
    m_moveDidDrag = false;
    setDragging(true);
    const auto begin = m_pick.onMoveBegin;
    if (begin)
        begin(clipID);
    if (QWidget* view = catcher())
        view->setCursor(Qt::ClosedHandCursor);
    return true;
}

void CanvasEditorBridge::endMove(bool commit)
{
    const bool commits = commit && m_moveClipID && m_moveDidDrag;
    if (commits) {
        const auto end = m_pick.onMoveEnd;
        if (end)
            end(*m_moveClipID, m_moveLastDelta);
    }
    moveReset(commits);
}

void CanvasEditorBridge::moveReset(bool committed)
{
    const std::optional<QUuid> moved = m_moveClipID;
    setDragging(false);
    m_moveClipID.reset();
    m_moveStartCanvas.reset();
    m_moveLastDelta = QSizeF(0, 0);
    m_moveDidDrag = false;
    if (QWidget* view = catcher())
        view->setCursor(Qt::ArrowCursor);
    // Without a commit the live poses of the move would stay on the canvas.
    if (moved && !committed && m_pick.onMoveCancel) {
        const auto cancel = m_pick.onMoveCancel;
        cancel(*moved);
    }
}

void CanvasEditorBridge::beginPointerCapture(const QMouseEvent* press)
{
    ++m_pointerCaptureDepth;
    if (press)
        m_lastHandled = Stamp { press->timestamp(), m_pressSequence };
    if (!m_moveClipID)
        setDragging(true);
}

void CanvasEditorBridge::endPointerCapture()
{
    m_pointerCaptureDepth = std::max(m_pointerCaptureDepth - 1, 0);
    if (m_pointerCaptureDepth == 0 && !m_moveClipID)
        setDragging(false);
}

bool CanvasEditorBridge::shouldSkipLayerSelect(const QMouseEvent& press) const
{
    if (m_pointerCaptureDepth > 0 || m_moveClipID)
        return true;
    return m_lastHandled && m_lastHandled->timestamp == press.timestamp() && m_lastHandled->sequence == m_pressSequence;
}

void CanvasEditorBridge::clearStaleDragMonitorsIfNeeded()
{
    if (m_moveClipID)
        moveReset(false);
    if (m_marqueeStartCanvas)
        marqueeReset();
    if (m_pointerCaptureDepth >= 1) {
        m_pointerCaptureDepth = 0;
        if (!m_moveClipID)
            setDragging(false);
    }
}

void CanvasEditorBridge::abandonGestures()
{
    if (m_moveClipID)
        moveReset(false);
    if (m_marqueeStartCanvas)
        marqueeReset();
}

} // namespace velotrine
