#pragma once

#include <QAbstractButton>

class QMenu;

namespace velotrine {

// The weight row's pull-down face: the weight's name at 12 px medium and the up-down
// chevron at 9 px, 6 apart, inset 8 × 5 on a radius-6 controlFill box. A click opens the
// menu below it.
class TextWeightMenuFace final : public QAbstractButton {
    Q_OBJECT

public:
    explicit TextWeightMenuFace(QMenu* menu, QWidget* parent = nullptr);
    QMenu* menu() const { return m_menu; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMenu* m_menu;
};

} // namespace velotrine
