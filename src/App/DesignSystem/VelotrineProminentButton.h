#pragma once

#include <QAbstractButton>

namespace velotrine {

// The brand-gradient primary action button: 13 px semibold title in onBrand, 14 × 7
// insets, on a radius-8 box of the brand gradient. Its look depends only on the enabled
// and pressed states (never on the window being active); no hover, no animation.
class VelotrineProminentButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit VelotrineProminentButton(const QString& title = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Effective opacities of the background and of the label (the 0.92 of a pressed
    // button multiplied in).
    struct Look {
        qreal background;
        qreal label;
    };
    static Look look(bool enabled, bool pressed);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velotrine
