#pragma once

#include <QFont>
#include <QString>

namespace velotrine {

// Text fitted to a width: the font shrinks down to `minScale` of its size and what still
// does not fit is elided at the end.
struct FittedText {
    QString text;
    QFont font;
    qreal scale = 1; // the size factor applied to the font, minScale...1
};

FittedText fitText(const QFont& font, const QString& text, qreal width, qreal minScale);

// `text` wrapped at `width` and cut to `lines` lines joined by line breaks, the last one
// elided when text remains.
QString cutToLines(const QFont& font, const QString& text, qreal width, int lines);

} // namespace velotrine
