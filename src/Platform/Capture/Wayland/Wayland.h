#pragma once

// RAII for the Wayland client objects the program reads the compositor's outputs with.

#include <wayland-client.h>

#include <memory>

namespace velotrine::wayland {

struct DisplayDeleter {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryDeleter {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};
// An output bound at version 3 or later is released, so the compositor forgets it too.
struct OutputDeleter {
    void operator()(wl_output* output) const
    {
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(output)) >= 3)
            wl_output_release(output);
        else
            wl_output_destroy(output);
    }
};

using Display = std::unique_ptr<wl_display, DisplayDeleter>;
using Registry = std::unique_ptr<wl_registry, RegistryDeleter>;
using Output = std::unique_ptr<wl_output, OutputDeleter>;

} // namespace velotrine::wayland
