#pragma once

#include "Core/Models/InteractionTrack.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace velotrine {

class TimelineLaneArea;
class TimelineLaneRowsLayer;
class TimelinePanelModel;
struct VelotrineProject;

// The key-display lane's pure parts: chip sizes and the hint. Main thread (text layout).
namespace KeyChipLane {

// The characters a reader counts: grapheme clusters ("⌘⇧S" is 3).
int labelLength(const QString& label);
// max(n × 7 + 14, 28) points.
double boxWidth(const QString& label);
// The hint of an empty lane, none with chips.
QString hintText(const VelotrineProject* project);

inline constexpr double kBoxInset = 5; // from the row's top and bottom
inline constexpr double kPadX = 5;
inline constexpr double kPadY = 2;
inline constexpr double kStackStep = 8;

} // namespace KeyChipLane

// The row of the key-display lane: the recorded shortcuts as cyan chips at their mapped times,
// crowded runs fanned out, the selected chip above the rest; or the hint. The chips are mapped
// once per project value, not per paint. A chip click selects it alone and moves the playhead
// to it; its menu deletes it. Main thread.
class KeyChipLaneDelegate : public TimelineLaneRowDelegate {
public:
    KeyChipLaneDelegate(TimelinePanelModel& model, const TimelineLaneRowsLayer& rows);
    // Registers a delegate with `area`, over the delegates before it.
    static std::shared_ptr<KeyChipLaneDelegate> install(TimelineLaneArea& area, TimelinePanelModel& model);

    struct Chip {
        InteractionTrack::MappedKeyChip chip;
        QRectF box; // row coordinates: what takes the pointer
        QRectF pill; // the drawn pill, centred in the box
        bool selected = false;
    };
    // The chips of a row that reach row x `left`...`right` (none: the whole row), in paint
    // order (the selected one last).
    QList<Chip> layout(const TimelineRowContext& row, std::optional<std::pair<double, double>> span = std::nullopt);
    const QList<InteractionTrack::MappedKeyChip>& chips();
    // Times the chips were mapped (benchmarks and tests).
    int chipMappings() const { return m_mappings; }

    bool handles(const TimelineLane& lane) const override;
    void paintRow(QPainter& painter, const TimelineRowContext& row) override;
    void hitTestRow(QPointF rowPoint, const TimelinePointer& pointer, const TimelineRowContext& row,
        TimelineHitList& hits) override;

private:
    const QStaticText& text(const QString& label);

    TimelinePanelModel& m_model;
    const TimelineLaneRowsLayer& m_rows;
    const VelotrineProject* m_project = nullptr;
    std::uint64_t m_revision = 0;
    QList<InteractionTrack::MappedKeyChip> m_chips;
    double m_offsetsPixelsPerSecond = -1;
    QHash<QUuid, double> m_offsets;
    double m_widestReach = 0; // the largest offset plus box width
    QHash<QString, QStaticText> m_texts;
    int m_mappings = 0;
};

} // namespace velotrine
