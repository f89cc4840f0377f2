#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>

namespace velotrine {

// A toolbar button showing an icon and a title 6 apart (13 px). The bordered style draws a
// control box behind it (the toolbar's default buttons); the plain style draws only the
// label, at 0.65 while pressed. Where room is short the title can fold away, leaving the
// icon; the title stays the button's accessible name.
class ToolbarLabelButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { bordered, plain };

    ToolbarLabelButton(const QString& title, Lucide::Icon icon, Style style, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    void setTitleShown(bool shown);
    bool isTitleShown() const { return m_titleShown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide::Icon m_icon;
    Style m_style;
    bool m_titleShown = true;
};

} // namespace velotrine
