#pragma once

#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace velotrine {

// The three sizes of edit proxies, in the order the settings offer them; the raw value is
// the short side of the box the proxy's picture fits (960×540, 1280×720, 1920×1080).
enum class EditProxyQuality { light = 540, balanced = 720, sharp = 1080 };

namespace EditProxyQualities {

inline constexpr std::array<EditProxyQuality, 3> all { EditProxyQuality::light, EditProxyQuality::balanced,
    EditProxyQuality::sharp };

// Exactly 540, 720 or 1080.
std::optional<EditProxyQuality> fromRawValue(int value);
// light below 601, balanced below 901, else sharp: every caller's edge goes through this.
EditProxyQuality forMaxEdge(int maxEdge);
// "Proxies/screen_proxy_<raw>.mov": the screen proxy of the quality.
QString relativePath(EditProxyQuality quality);
// The box a proxy's picture is fitted into, landscape (960×540, 1280×720, 1920×1080).
QSize boxSize(EditProxyQuality quality);
// A source whose longer side is at most this gets no proxy: the raw value plus 8.
int noProxyThreshold(EditProxyQuality quality);

} // namespace EditProxyQualities

} // namespace velotrine
