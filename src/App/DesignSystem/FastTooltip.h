#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace velotrine {

// A tooltip that appears `delaySeconds` after the pointer comes to rest on `target`
// (0 shows it on the next turn of the event loop), in the application's one tooltip
// panel just above the pointer. Leaving or hiding the target hides the panel at once.
// The text also becomes the target's accessible name; an empty text shows nothing, and a
// new text while the pointer is on the target waits for the same rest. The target's own
// (platform) tooltip never shows beside it: one tooltip at a time. Owned by the target.
class FastTooltip : public QObject {
    Q_OBJECT

public:
    static FastTooltip* install(QWidget* target, const QString& text, double delaySeconds);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The rest the pointer must take, and whether it is being waited out now.
    int revealDelayMs() const { return m_reveal.interval(); }
    bool isRevealPending() const { return m_reveal.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FastTooltip(QWidget* target, const QString& text, double delaySeconds);
    void reveal();

    QWidget* m_target;
    QString m_text;
    QTimer m_reveal;
    bool m_hovering = false;
};

} // namespace velotrine
