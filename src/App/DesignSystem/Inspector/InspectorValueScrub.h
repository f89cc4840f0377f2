#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QLineEdit;

namespace velotrine {

class InspectorDragPair;

// Scrubbing the value of a typed box: while the box has no keyboard focus, a left press
// followed by a horizontal move of more than kThresholdPixels starts a drag pair and
// reports the offset from the press (whole pixels, right is more) until the release; a
// press released without such a move focuses the box for typing, as a click would. The
// caller turns the offset into a value. Main thread only.
class InspectorValueScrub : public QObject {
    Q_OBJECT

public:
    InspectorValueScrub(QLineEdit* edit, InspectorDragPair* pair, std::function<void(int pixels)> onScrub);

    bool isScrubbing() const;

    static constexpr int kThresholdPixels = 3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    InspectorDragPair* m_pair;
    std::function<void(int)> m_onScrub;
    bool m_pressed = false;
    QPoint m_pressPosition;
    int m_lastOffset = 0;
};

} // namespace velotrine
