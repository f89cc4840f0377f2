#pragma once

#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "Core/Models/LayerKeyframe.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

// What the keyframe sidebar shows for the animated clip, and the clip edits it makes, as pure
// functions of the clip, the playhead (timeline seconds) and the keyframe selection.
namespace TimelineKeyframeSidebarModel {

enum class Case { noClip, noKeys, keys };
// Below the key list: the step-mode note, the second-key note, nothing, or the easing editor.
enum class EasingSection { stepMode, needsSecondKey, none, editor };

struct View {
    Case kind = Case::noClip;
    // By time, equal times in stored order.
    QList<LayerKeyframe> keys;
    double localTime = 0;
    // The key ending the transition being edited.
    std::optional<LayerKeyframe> destination;
    EasingSection easing = EasingSection::none;
    // "Editing transition into 1.00s" when the editor shows.
    QString heading;
};

View make(const std::optional<TimelineClip>& clip, double playhead, const QSet<QUuid>& selectedKeyframeIDs);

// "Star · Ease Out · 1.5×", "Linear · normal".
QString keyframeSummary(const LayerKeyframe& key, const TimelineClip& clip);
// "normal" within 0.05 of 1, else "1.2×".
QString paceText(double pace);
QString easingName(ZoomEasing easing);
// The selected ids that name keys of `keys` (the list counts only what it shows).
QSet<QUuid> listedSelection(const QSet<QUuid>& selected, const QList<LayerKeyframe>& keys);

struct AutoAnimateEdit {
    TimelineClip clip;
    // The key to select alone, when the pair was completed.
    std::optional<QUuid> selectKey;
};
AutoAnimateEdit setAutoAnimate(const TimelineClip& clip, bool on, double playhead);
// The easing change applied to the selected keys, or to the destination key without a
// selection.
TimelineClip applyEasing(const TimelineClip& clip, const EasingChange& change, const QSet<QUuid>& selectedKeyframeIDs,
    const std::optional<LayerKeyframe>& destination, double playhead);
// Where a row click puts the playhead: exactly on the key.
double jumpTime(const TimelineClip& clip, const LayerKeyframe& key);

} // namespace TimelineKeyframeSidebarModel

} // namespace velotrine
