#pragma once

#include "Core/Models/InteractionSoundSettings.h"

#include <QList>
#include <QString>

namespace velotrine {

// The interaction sounds inspector's shown states, writes and texts. Every write copies the
// incoming settings; `preset` always passes through and `volume` changes only through its
// slider. Pure; main thread or any.
namespace InteractionSoundsInspectorEdits {

// A toggle shows on, and its menu shows, only while its flag is set and its style is not
// `none`; the Volume row follows the stored flags alone.
bool clicksShownOn(const InteractionSoundSettings& settings);
bool typingShownOn(const InteractionSoundSettings& settings);
bool showsVolume(const InteractionSoundSettings& settings);

// Switching on turns a `none` style into `cursor` (clicks) or `normal` (typing); switching
// off keeps the style, so switching on again restores the same sound.
InteractionSoundSettings withClicks(InteractionSoundSettings settings, bool on);
InteractionSoundSettings withTyping(InteractionSoundSettings settings, bool on);
// A menu pick also sets its flag.
InteractionSoundSettings withClickStyle(InteractionSoundSettings settings, ClickSoundStyle style);
InteractionSoundSettings withTypingStyle(InteractionSoundSettings settings, TypingSoundStyle style);
InteractionSoundSettings withVolume(InteractionSoundSettings settings, double volume);

// The menus' entries in declaration order, `none` left out, and each style's title.
const QList<ClickSoundStyle>& clickMenuStyles();
const QList<TypingSoundStyle>& typingMenuStyles();
QString title(ClickSoundStyle style);
QString title(TypingSoundStyle style);

inline constexpr double kVolumeLower = 0.05;
inline constexpr double kVolumeUpper = 1.2;

} // namespace InteractionSoundsInspectorEdits

} // namespace velotrine
