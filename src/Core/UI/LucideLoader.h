#pragma once

#include "Core/UI/Lucide.h"

#include <QPainterPath>
#include <QString>

#include <unordered_map>
#include <variant>
#include <vector>

namespace velotrine {

// Primitives of an icon, in the icon's 24-unit box (origin top left, y down).
namespace LucideElement {
struct PathD {
    QString data; // SVG path data, unparsed
    bool operator==(const PathD&) const = default;
};
struct Ellipse {
    double cx, cy, rx, ry; // circles have rx == ry
    bool operator==(const Ellipse&) const = default;
};
struct Line {
    double x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
};
struct Rect {
    double x, y, width, height, rx; // corners rounded when rx > 0
    bool operator==(const Rect&) const = default;
};
} // namespace LucideElement

using LucideElementVariant
    = std::variant<LucideElement::PathD, LucideElement::Ellipse, LucideElement::Line, LucideElement::Rect>;
using LucideElements = std::vector<LucideElementVariant>;

// Reads icon files for their path, circle, ellipse, line and rect elements and keeps the
// result per icon for the loader's life. A missing, unreadable or non-UTF-8 file, or one
// without a usable element, gives the substitute drawing, cached like a real one so the
// file is not looked for again. Nothing is logged. Main thread only.
class LucideLoader {
public:
    // Icons are read from `directory`/NAME.svg (a resource path such as ":/Lucide" or a
    // folder on disk).
    explicit LucideLoader(QString directory);

    // The loader over the icons compiled into the program.
    static LucideLoader& shared();

    // Never empty.
    const LucideElements& elements(Lucide::Icon icon);
    // The icon's outline in its 24-unit box, built once from its elements.
    const QPainterPath& unitPath(Lucide::Icon icon);

    // The recognised elements of an SVG text in document order; may be empty.
    static LucideElements parseSvg(const QString& text);
    static LucideElements fallbackElements(Lucide::Icon icon);

private:
    QString m_directory;
    std::unordered_map<Lucide::Icon, LucideElements> m_cache;
    std::unordered_map<Lucide::Icon, QPainterPath> m_unitPaths;
};

} // namespace velotrine
