#pragma once

#include "Features/Timeline/Blocks/ZoomBlockLayout.h"

#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;

namespace velotrine {

struct TimelineRowContext;
struct ZoomBlock;

// Paints the zoom lane's layers into a row painter (row coordinates): the hint of an empty
// lane, the dashed "Add" ghost and the block faces. Keeps only the laid-out label texts.
// Main thread.
class ZoomLanePainter {
public:
    static void paintHint(QPainter& painter, const TimelineRowContext& row);
    static void paintGhost(QPainter& painter, const ZoomBlockLayout::Ghost& ghost);
    // The face of `block`: fill, ramps, label, duration badge, border and, selected, the grips.
    void paintBlock(QPainter& painter, const ZoomBlockLayout::Block& block, const QString& label);

    static constexpr double kFaceRadius = 5;
    // The label shrinks to this share of its size before it is cut.
    static constexpr double kLabelMinimumScale = 0.7;

private:
    const QStaticText& text(const QString& label);
    void paintLabel(QPainter& painter, const QRectF& face, const QString& label);

    QHash<QString, QStaticText> m_labels;
};

} // namespace velotrine
