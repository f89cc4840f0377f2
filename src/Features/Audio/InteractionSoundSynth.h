#pragma once

#include <QString>

#include <vector>

namespace velotrine {

enum class InteractionSoundAsset {
    cursorClick,
    cursorSoft,
    cinematicCursor,
    mobileTap,
    normalTyping,
    mechanicalTyping,
    smartphoneType,
};

// The file name of an asset's recording without its suffix ("cursor_click").
QString interactionSoundResourceName(InteractionSoundAsset asset);

// The bundled recordings are made here rather than shipped: clicks are one short struck
// transient, typing recordings a run of key strikes with some variety between them. The
// generator is deterministic, so every machine gets the same sounds.
std::vector<float> synthesiseInteractionSound(InteractionSoundAsset asset, int sampleRate);

// Writes a mono 16-bit PCM WAV file atomically. Returns false when it cannot be written.
bool writeMonoWav(const QString& path, const std::vector<float>& samples, int sampleRate);

} // namespace velotrine
