#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace velotrine {

// A button that shows only a line glyph and takes clicks over its whole rectangle, between
// the strokes too; drawn at 0.65 while pressed, with no background or border. The glyph is
// `glyphSize` pixels, centred; no colour: the primary label colour. Never takes the focus.
class GlyphHitButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal kPressedOpacity = 0.65;

    GlyphHitButton(Lucide::Icon icon, qreal glyphSize, qreal weight, const QString& tooltip, QWidget* parent = nullptr);

    Lucide::Icon icon() const { return m_icon; }
    void setGlyph(Lucide::Icon icon);
    void setColor(std::optional<QColor> color);
    // Without a colour, the primary label colour at this opacity (read at each paint, so it
    // follows the appearance).
    void setPrimaryTone(qreal opacity);
    // The opacity the glyph is drawn at.
    qreal drawnOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    Lucide::Icon m_icon;
    qreal m_glyphSize;
    qreal m_weight;
    std::optional<QColor> m_color;
    qreal m_primaryTone = 1;
};

} // namespace velotrine
