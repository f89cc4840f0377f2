#pragma once

#include "Core/UI/Lucide.h"
#include "Core/UI/VelotrinePalette.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace velotrine {

// The brand-gradient primary action button: 13 px semibold title in onBrand, after an
// optional line icon, 14 × 7 insets, on a radius-8 box of the brand gradient. Its look depends only on the enabled
// and pressed states (never on the window being active); no hover, no animation.
class VelotrineProminentButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class ControlSize { regular, small };

    explicit VelotrineProminentButton(const QString& title = {}, QWidget* parent = nullptr);

    // A tint fills the box with that colour instead of the brand gradient.
    void setTint(std::optional<QColor> tint);
    // Fills the box with a role of the current chrome palette, following the appearance.
    void setTintRole(PaletteRole role);
    std::optional<QColor> tint() const;
    // Small: an 11-px semibold title, 10 × 4 insets, radius 6.
    void setControlSize(ControlSize size);
    ControlSize controlSize() const { return m_size; }
    // A line icon of 14 px before the title, in the title's colour; none: the title alone.
    void setLeadingIcon(std::optional<Lucide::Icon> icon);
    std::optional<Lucide::Icon> leadingIcon() const { return m_icon; }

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

private:
    QSize insets() const;

    std::optional<QColor> m_tint;
    PaletteRole m_tintRole = nullptr; // none: m_tint
    ControlSize m_size = ControlSize::regular;
    std::optional<Lucide::Icon> m_icon;
};

} // namespace velotrine
