#pragma once

#include <QPointer>
#include <QWidget>

namespace velotrine {

// The frameless, always-on-top tool window that hosts the record bar. It takes the keyboard
// focus when clicked (the bar has text fields) but does not steal it when shown. The hosted
// bar always fills it; only the panel controller sizes it.
class RecordPanelWindow final : public QWidget {
    Q_OBJECT

public:
    // The bar's card inside the window: the margin leaves room for its shadow.
    static constexpr double kCardMargin = 8;
    static constexpr double kCardRadius = 16;

    RecordPanelWindow();

    // Replaces the hosted bar; the old one is deleted later.
    void setBar(QWidget* bar);
    QWidget* bar() const { return m_bar; }
    bool isComposited() const { return m_composited; }

signals:
    // The window's top-left changed, by anyone.
    void moved(QPoint topLeft);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_composited = false;
    QPointer<QWidget> m_bar;
};

} // namespace velotrine
