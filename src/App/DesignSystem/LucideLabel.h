#pragma once

#include "Core/UI/Lucide.h"

#include <QWidget>

class QLabel;
class QPainter;

namespace velotrine {

class LucideIcon;

// An icon and a one-line title, 6 pixels apart, centred vertically. The title is shown
// as plain text at its full width.
class LucideLabel : public QWidget {
    Q_OBJECT

public:
    LucideLabel(const QString& title, Lucide::Icon icon, qreal iconSize = 14, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);

    // Pixels between the icon and the title.
    static constexpr qreal kGap = 6;
    // The width of the icon, the gap and `title` in `font`.
    static qreal width(qreal iconSize, const QString& title, const QFont& font);
    // Strokes `icon` (weight 2) and draws `title` after it in `color`, the pair centred in
    // `box` and the title elided to what remains.
    static void paint(QPainter& painter, const QRectF& box, Lucide::Icon icon, qreal iconSize, const QString& title,
        const QFont& font, const QColor& color);

private:
    LucideIcon* m_icon;
    QLabel* m_title;
};

} // namespace velotrine
