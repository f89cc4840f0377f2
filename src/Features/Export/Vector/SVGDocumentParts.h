#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <utility>

namespace velotrine {

// The SVG document while it is built: the blocks of defs (gradients, clip paths, masks,
// embedded frames), of the style element (CSS rules) and of the body (painted elements, later
// over earlier), each written in list order and joined by line breaks; and the running number
// of clip and mask ids, incremented before each use. The defs come first in the document and
// hold its pictures: when `defsOut` is set each block goes there as it is made (to the file),
// else it is kept in `defs`. UTF-8 text; one export's, one thread.
struct SVGDocumentParts {
    std::function<void(const QByteArray&)> defsOut;
    QList<QByteArray> defs;
    QList<QByteArray> styles;
    QList<QByteArray> body;
    int maskIndex = 0;

    void addDef(QByteArray block)
    {
        if (defsOut)
            defsOut(block);
        else
            defs.append(std::move(block));
    }
};

} // namespace velotrine
