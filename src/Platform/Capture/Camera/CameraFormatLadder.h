#pragma once

#include "Platform/Capture/Camera/CameraBackend.h"

#include <QList>

#include <optional>

namespace velotrine {

// The size of a medium camera picture, asked for when a camera lists no sizes at all.
inline constexpr QSize kCameraMediumSize { 640, 480 };

// The format a camera session is opened at, from what the camera offers: the first of
// 3840×2160, 1920×1080 and the largest offered size ("high"); within a size MJPEG before
// YUYV before NV12 before BGRA, since compressed frames keep the frame rate on USB. None when
// nothing is offered: the caller then asks for kCameraMediumSize and takes what it gets.
std::optional<CameraFormatOption> chooseCameraFormat(const QList<CameraFormatOption>& offered);

} // namespace velotrine
