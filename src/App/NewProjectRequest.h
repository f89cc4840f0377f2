#pragma once

#include <QString>

#include <cstdint>

namespace velotrine {

// The record the New Project sheet hands over.
struct NewProjectRequest {
    QString title;
    std::int64_t width = 1920; // pixels
    std::int64_t height = 1080; // pixels
    double durationSeconds = 10;
};

} // namespace velotrine
