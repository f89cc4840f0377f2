#pragma once

#include <QByteArray>
#include <QPainter>
#include <QPainterPath>

namespace velotrine {

// Builds the exact keys of kept pictures: the bytes of every value a picture's pixels follow
// from, so equal keys mean bit-identical pictures.
struct PictureKey {
    template <typename Value> static void append(QByteArray& key, const Value& value)
    {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // The painter's device transform, opacity and render hints.
    static void appendPainter(QByteArray& key, const QPainter& painter);
    // The path's elements and fill rule.
    static void appendPath(QByteArray& key, const QPainterPath& path);
};

} // namespace velotrine
