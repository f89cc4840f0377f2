#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace velotrine {

// A list of levels drawn as a row of thin vertical bars, centred on the middle line. A value
// painted into a rectangle: the timeline is one painted viewport, with no widget per clip.
struct WaveformCanvas {
    std::vector<float> samples; // levels 0...1
    QColor fill;
    double amplitude = 1; // height factor; below 0.02 draws a flat line
    QString revision; // the caller's token, part of the identity
    int maxColumns = 0; // most bars drawn; below 32 counts as 32

    // The number of bars for a width, at one bar per `step`.
    static int columnCount(double width, int step, int maxColumns);
    // "revision|amplitude|count|maxColumns": what a cache of painted images keys on.
    QString identity() const;
    // The bars in the rectangle's own coordinates (origin at its top left); empty when
    // nothing is drawn. A flat line is one rectangle, `isFlatLine` then true.
    std::vector<QRectF> bars(double width, double height, bool* isFlatLine = nullptr) const;
    void paint(QPainter& painter, const QRectF& rect) const;
};

} // namespace velotrine
