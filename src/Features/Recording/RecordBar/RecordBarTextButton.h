#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>

#include <optional>

namespace velotrine {

// The bar's small text buttons. `bordered`: the title on a light rounded box with a
// hairline, tinted controlAccent while `tinted`; `borderless`: the title alone in
// controlAccent; `prominent`: white on the brand accent, with an optional leading icon.
// Titles are plain text on one line, elided.
class RecordBarTextButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { bordered, borderless, prominent };

    RecordBarTextButton(
        const QString& title, Style style, qreal fontSize, QFont::Weight weight, QWidget* parent = nullptr);

    void setIcon(Lucide::Icon icon, qreal size);
    void setTinted(bool tinted);
    bool isTinted() const { return m_tinted; }
    void setMinimumHeight(int height);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    bool m_tinted = false;
    int m_minimumHeight = 0;
    std::optional<Lucide::Icon> m_icon;
    qreal m_iconSize = 13;
};

} // namespace velotrine
