#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace velotrine::test {

// The regions a widget's paint events covered since `painted` was last emptied.
class PaintedRegions final : public QObject {
public:
    explicit PaintedRegions(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

// The stage's surround is a translucent fill over what its window held: it settles on itself
// after a few whole repaints, before which two of them differ there.
inline void repaintUntilSettled(QWidget& widget)
{
    QImage last;
    for (int i = 0; i < 20; ++i) {
        widget.repaint();
        QImage shown = widget.screen()->grabWindow(widget.winId()).toImage();
        if (shown == last)
            return;
        last = std::move(shown);
    }
}

// Whether what a shown top-level widget's window holds is what it holds once the whole widget
// is painted again: a partial repaint that missed a change leaves a difference.
inline bool showsAWholeRepaint(QWidget& widget)
{
    const auto shown = [&] { return widget.screen()->grabWindow(widget.winId()).toImage(); };
    const QImage before = shown();
    widget.repaint();
    return before == shown();
}

} // namespace velotrine::test
