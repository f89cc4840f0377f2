#pragma once

#include "Core/UI/VelotrinePalette.h"

#include <QFont>
#include <QWidget>

namespace velotrine {

// One plain line of text, elided at the right when it does not fit; never markup. It is drawn
// in a role of the chrome palette, following the appearance.
class ScreenshotElidedLine final : public QWidget {
    Q_OBJECT

public:
    ScreenshotElidedLine(const QFont& font, PaletteRole color, Qt::Alignment alignment, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    PaletteRole m_color;
    Qt::Alignment m_alignment;
};

} // namespace velotrine
