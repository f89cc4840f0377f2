#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>

#include <optional>

namespace velotrine {

// A secondary (non-prominent) button: its title in controlAccent (the secondary label
// colour while disabled), 10 × 4 insets, on an `elevated` box of radius 6 with a 1-px
// controlBorder inside its edge, after an optional line icon. The whole is at 0.88 while
// pressed and 0.55 while disabled; nothing animates. The font is the caller's.
class VelotrineSecondaryButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit VelotrineSecondaryButton(const QString& title = {}, QWidget* parent = nullptr);

    // A line icon of 14 px before the title, in the title's colour; none: the title alone.
    void setLeadingIcon(std::optional<Lucide::Icon> icon);
    std::optional<Lucide::Icon> leadingIcon() const { return m_icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static qreal opacity(bool enabled, bool pressed);
    static QColor labelColor(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Lucide::Icon> m_icon;
};

} // namespace velotrine
