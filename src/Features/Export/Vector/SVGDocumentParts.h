#pragma once

#include <QByteArray>
#include <QList>

namespace velotrine {

// The SVG document while it is built: the blocks of defs (gradients, clip paths, masks,
// embedded frames), of the style element (CSS rules) and of the body (painted elements, later
// over earlier), each written in list order and joined by line breaks; and the running number
// of clip and mask ids, incremented before each use. UTF-8 text; one export's, one thread.
struct SVGDocumentParts {
    QList<QByteArray> defs;
    QList<QByteArray> styles;
    QList<QByteArray> body;
    int maskIndex = 0;
};

} // namespace velotrine
