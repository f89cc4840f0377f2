#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QParallelAnimationGroup;
class QPixmap;

namespace velotrine {

// The floating notice at the top of a page: an info symbol in controlAccent and the text
// (13 px, at most 2 lines) on a radius-10 card with a soft shadow. It is an overlay
// child of `page`, 10 px from its top with 16-px side margins, above the page's other
// children, and lets every click through. Presenting and dismissing slide it from the
// top and fade it over 0.2 s (ease-out); a new text while it is shown cross-fades with the
// old one as the card takes its new height, over the same 0.2 s. The caller decides when to
// dismiss. Main thread.
class TransientNoticeBanner : public QWidget {
    Q_OBJECT

public:
    explicit TransientNoticeBanner(QWidget* page);

    void present(const QString& text);
    void dismiss();
    bool isPresented() const { return m_presented; }

    QString text() const { return m_text; }
    // The text as shown: cut to two lines at the current width.
    QString displayedText() const;

    static constexpr int kTopOffset = 10;
    static constexpr int kSideMargin = 16;
    static constexpr int kAnimationMs = 200;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    // Stops the running animation (a text change ends where it was going) for the next.
    void startAnimation();
    void animate(bool in);
    void animateTextChange(const QPixmap& formerText, QPoint formerAt, int formerHeight);
    void endTextChange();
    void setTextOpacity(qreal opacity);
    void applyPalette();
    QRect restingGeometry() const;

    QWidget* m_page;
    QWidget* m_card;
    QWidget* m_symbol;
    QLabel* m_label;
    QGraphicsOpacityEffect* m_opacity;
    QParallelAnimationGroup* m_animation = nullptr;
    QString m_text;
    qreal m_textOpacity = 1;
    bool m_presented = false;
};

} // namespace velotrine
