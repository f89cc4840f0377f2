#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace velotrine {

// The one tooltip window of the application: frameless, on top, never focused, a
// word-wrapped label (11 px medium, at most 4 lines, preferred width 260) on a radius-6
// `elevated` box with a 0.5-px hairline border. Its colours are taken when it is made;
// a later change of appearance does not recolour it. Made on first use, then reused and
// only hidden. Main thread only.
class InstantTooltipPanel : public QWidget {
    Q_OBJECT

public:
    static InstantTooltipPanel& instance();
    // The panel when it has been made, else none.
    static InstantTooltipPanel* existing();

    // Shows `text` above `pointer` (global coordinates); an empty text shows nothing.
    void showText(const QString& text, const QPoint& pointer);
    QString text() const;

    // The label's size for `text`: wrapped at 260, at most 4 lines.
    QSize fittingSize(const QString& text) const;
    // min(280, max(90, w + 20)) × max(26, h + 12).
    static QSize panelSize(const QSize& fitting);
    // The top-left corner: centred on the pointer with its bottom 14 above it, then kept
    // 4 inside `available` (the right and the top bounds win a conflict).
    static QPoint placement(const QPoint& pointer, const QSize& size, const std::optional<QRect>& available);

    static constexpr int kMaxLines = 4;
    static constexpr int kWrapWidth = 260;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InstantTooltipPanel();

    QLabel* m_label;
    QColor m_fill;
    QColor m_border;
};

} // namespace velotrine
