#pragma once

#include <QPainterPath>
#include <QString>
#include <QStringList>

namespace velotrine {

// SVG path data into geometry. A regular expression cuts the text into command letters
// and numbers and drops everything else; the walk draws what it can read and silently
// drops an operand group cut short by a letter or the end. Elliptical arcs become cubic
// segments of at most a quarter turn.
//
// The parser starts at (0, 0) whatever `into` holds. A segment that comes before any move
// of this call starts from (0, 0) through an implicit moveTo(0, 0). An arc whose operands
// make its centre or sweep non-finite (a radius of 1e999) becomes a line to its end point.
// Stateless; callable from any thread.
class SvgPathParser {
public:
    static void path(const QString& data, QPainterPath& into);
    // The command letters and numbers of `data`, in order.
    static QStringList tokenize(const QString& data);
};

} // namespace velotrine
