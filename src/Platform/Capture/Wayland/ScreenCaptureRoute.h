#pragma once

namespace velotrine {

// How this session's screen is recorded: straight from the X server, or through the
// desktop's ScreenCast portal and PipeWire (Wayland, where no client may read the screen).
enum class ScreenCaptureRoute { x11, portal };

// VELOTRINE_SCREEN_SOURCE ("x11" or "portal") decides when set; otherwise a Wayland session
// (XDG_SESSION_TYPE, else a WAYLAND_DISPLAY without an X DISPLAY) takes the portal. Any thread.
ScreenCaptureRoute screenCaptureRoute();

} // namespace velotrine
