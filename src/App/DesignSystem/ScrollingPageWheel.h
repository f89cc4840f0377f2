#pragma once

#include <QObject>

class QAbstractScrollArea;
class QWidget;

namespace velotrine {

// The wheel over a scrolling page (the Settings pane, the inspector column) scrolls the page:
// a value control in it (a slider, a spin box, a combo box) takes the wheel only while it has
// the keyboard focus, and the wheel never gives it the focus. A wheel passing over an unfocused
// control goes on to the page as if the control were not there. Covers the widgets the page
// holds when installed and every widget added to it later. Main thread.
class ScrollingPageWheel : public QObject {
    Q_OBJECT

public:
    // Applies the rule to what `page` scrolls, from now on; the rule lives as long as `page`
    // (which owns it). A second call for the same page does nothing.
    static void install(QAbstractScrollArea* page);

    // A control the wheel changes: a slider (not a scroll bar), a spin box or a combo box.
    static bool isValueControl(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScrollingPageWheel(QAbstractScrollArea* page);

    // Watches `widget` and everything under it, and keeps the wheel from focusing a control.
    void follow(QWidget* widget);
    static void refuseWheelFocus(QWidget* widget);

    QWidget* m_viewport;
};

} // namespace velotrine
