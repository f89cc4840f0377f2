#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace velotrine {

// The inspectors' small bordered button: an 11-px medium title, 8 × 3 insets, on a radius-6
// controlFill box with a 1-px controlBorder inside its edge, sized to its title. A tint
// washes the box at 26 % and draws the border in it; the destructive role draws
// the title in the danger colour. At 0.72 while pressed and 0.45 while disabled; nothing
// animates. The title keeps the primary label colour under a tint, so it reads in
// both appearances.
class InspectorSmallButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Role { normal, destructive };

    explicit InspectorSmallButton(const QString& title = {}, QWidget* parent = nullptr);

    void setTint(std::optional<QColor> tint);
    std::optional<QColor> tint() const { return m_tint; }
    void setRole(Role role);
    Role role() const { return m_role; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The title's colour for the current tint, role and palette.
    QColor labelColor() const;

    static constexpr int kHorizontalInset = 8;
    static constexpr int kVerticalInset = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The title as drawn inside `inner`; the even chip shrinks it.
    virtual void paintTitle(QPainter& painter, const QRectF& inner);

private:
    std::optional<QColor> m_tint;
    Role m_role = Role::normal;
};

} // namespace velotrine
