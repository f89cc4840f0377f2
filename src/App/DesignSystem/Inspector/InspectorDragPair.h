#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace velotrine {

// Keeps a control's dragStarted/dragFinished balanced: `begin` starts a pair at most once,
// and the pair ends exactly once, by `finish` (the control's release, after its base class
// handled it) or by what takes the gesture away from the control: it loses the mouse grab,
// its window goes inactive, it is hidden, disabled or destroyed. Every watched widget ends
// the pair the same way. The control connects `started`/`finished` to its own signals and
// calls finish() from its own destructor, while its signals still reach their receivers.
// Main thread only.
class InspectorDragPair : public QObject {
    Q_OBJECT

public:
    explicit InspectorDragPair(QWidget* control);
    ~InspectorDragPair() override;

    // A widget whose loss of the gesture also ends the pair (a field inside the control).
    void watch(QWidget* widget);

    void begin();
    void finish();
    bool isActive() const { return m_active; }

signals:
    void started();
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_active = false;
};

} // namespace velotrine
