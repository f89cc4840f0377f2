#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

class QPainter;

namespace velotrine {

// The export dialog's shared looks: its labels, rules and the marks of its choice cards.
namespace ExportSheetStyle {

// The section title in upper case, 11 px semibold, secondary, tracked 0.5.
QLabel* sectionLabel(const QString& title);
// Plain text (outside input never turns into markup) in the given size and colour.
QLabel* textLabel(const QString& text, int pixelSize, const QColor& color, QFont::Weight weight = QFont::Normal);
void setLabelColor(QLabel* label, const QColor& color);
// A section's column laid on `owner`: no margins, 10 px between its parts, opening with the
// title (15 px bold) over the subtitle (12 px, secondary), 2 px apart.
QVBoxLayout* sectionColumn(QWidget* owner, const QString& title, const QString& subtitle);
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

// The 16-px radio circle, filled in the middle while selected.
void paintRadioDot(QPainter& painter, const QPointF& center, bool selected);
// A choice's rounded frame: controlAccent 1.5 px when selected, hairline 1 px otherwise.
void paintChoiceFrame(QPainter& painter, const QRectF& rect, qreal radius, bool selected);
// The 16-px check box of the audio cards.
void paintCheckBox(QPainter& painter, const QPointF& center, bool on);

} // namespace ExportSheetStyle

} // namespace velotrine
