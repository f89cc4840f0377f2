#pragma once

#include <QList>

class QWidget;

namespace velotrine {

class SettingsCard;
struct SettingsCardContext;

// The Recording defaults (the record bar's starting plan) and Editor defaults cards.
namespace SettingsDefaultsCards {

QList<SettingsCard*> make(const SettingsCardContext& context, QWidget* parent);

// The cursor-size slider's steps: 12…50 × 0.05.
inline constexpr int kCursorScaleMinStep = 12;
inline constexpr int kCursorScaleMaxStep = 50;
inline constexpr double kCursorScaleStep = 0.05;

} // namespace SettingsDefaultsCards

} // namespace velotrine
