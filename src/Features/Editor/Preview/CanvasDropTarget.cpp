#include "Features/Editor/Preview/CanvasDropTarget.h"

#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace velotrine::CanvasDropTarget {

namespace {

double fraction(double offset, double side)
{
    const double value = side > 1 ? offset / side : offset;
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

QList<QUuid> mediaIDsFromDragText(QStringView text)
{
    static constexpr QStringView prefix = u"velotrine-media:";
    QList<QUuid> ids;
    const QStringView trimmed = text.trimmed();
    if (!trimmed.startsWith(prefix))
        return ids;
    for (QStringView part : trimmed.mid(prefix.size()).split(u',')) {
        if (const std::optional<QUuid> id = uuidFromString(part.trimmed()); id && !ids.contains(*id))
            ids.append(*id);
    }
    return ids;
}

bool isEnabled(const PreviewPlayerInputs& inputs, bool addingZoom)
{
    const bool tool = inputs.canvasTool == CanvasEditTool::select || inputs.canvasTool == CanvasEditTool::rotate;
    return !inputs.presentationPreview && !addingZoom && tool
        && (inputs.onDropMediaAtCanvas || inputs.onDropFilesAtCanvas);
}

bool offersDroppable(const QMimeData& data) { return data.hasText() || data.hasUrls(); }

std::optional<Drop> read(const QMimeData& data, const QPointF& position, const QRectF& canvas)
{
    if (!offersDroppable(data))
        return std::nullopt;
    Drop drop;
    drop.x = fraction(position.x() - canvas.x(), canvas.width());
    drop.y = fraction(position.y() - canvas.y(), canvas.height());
    if (data.hasText())
        drop.mediaIDs = mediaIDsFromDragText(data.text());
    if (!drop.mediaIDs.isEmpty())
        return drop;
    for (const QUrl& url : data.urls()) {
        // Other applications may offer any URL: only files on this machine are taken.
        if (url.isLocalFile())
            drop.filePaths.append(url.toLocalFile());
    }
    if (drop.filePaths.isEmpty())
        return std::nullopt;
    return drop;
}

} // namespace velotrine::CanvasDropTarget
