#pragma once

#include <QCursor>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

// A pointer over the lane viewport, in pane coordinates (the viewport's own: the header column
// covers x 0...labelWidth, the ruler y 0...22).
struct TimelinePointer {
    QPointF pane;
    Qt::KeyboardModifiers modifiers;
    int clickCount = 1;
    // Pane translation since the press; zero for a hover.
    QPointF translation;
    QPoint global;
};

// One drag of the lane viewport. Whoever drags through the viewport writes this shape: a press
// becomes a change at once when the minimum distance is 0, otherwise at the first move that
// reaches it; a release before that is a click. Main thread.
class TimelineGesture {
public:
    virtual ~TimelineGesture() = default;
    // In points of pointer travel.
    virtual double minimumDistance() const { return 0; }
    virtual void change(const TimelinePointer& pointer) = 0;
    // After at least one change.
    virtual void end(const TimelinePointer& pointer) { (void)pointer; }
    // A release before the minimum distance was reached.
    virtual void click(const TimelinePointer& pointer) { (void)pointer; }
    // True when the double click was taken; otherwise it acts as a press.
    virtual bool doubleClick(const TimelinePointer& pointer)
    {
        (void)pointer;
        return false;
    }
    // The drag was lost (focus, an ungrab, Escape, a release nobody saw); no end follows.
    virtual void cancel() { }
};

// What lies under a pane point: where, how the pointer looks there, its tooltip (plain text),
// and what a press or a context click there does.
struct TimelineHit {
    QRectF paneRect;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QString toolTip;
    std::shared_ptr<TimelineGesture> gesture;
    std::function<void(const TimelinePointer& pointer, QPoint global)> contextMenu;
};

// Front to back.
using TimelineHitList = QList<TimelineHit>;

// A gesture of a single click, for hits that only act on a release.
class TimelineClickGesture : public TimelineGesture {
public:
    explicit TimelineClickGesture(std::function<void(const TimelinePointer&)> onClick)
        : m_onClick(std::move(onClick))
    {
    }
    double minimumDistance() const override { return 1e9; }
    void change(const TimelinePointer&) override { }
    void click(const TimelinePointer& pointer) override
    {
        if (m_onClick)
            m_onClick(pointer);
    }

private:
    std::function<void(const TimelinePointer&)> m_onClick;
};

} // namespace velotrine
