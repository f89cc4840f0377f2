#pragma once

#include "Platform/Capture/Camera/CameraBackend.h"

namespace velotrine {

// The cameras of a Linux desktop through V4L2: every /dev/video node that captures video
// (metadata nodes of the same camera are left out), opened at the best size of the preset
// ladder, streamed through memory-mapped buffers on a thread of the stream's own. A device's
// unique ID is its /dev/v4l/by-id name (by-path, or bus and node, when it has none); an ID is
// only ever matched against the listed devices, never opened as a path. Thread-safe.
class V4l2CameraBackend final : public CameraBackend {
public:
    // `deviceRoot` holds the video nodes and the v4l/ link folders ("/dev").
    explicit V4l2CameraBackend(QString deviceRoot = QStringLiteral("/dev"));

    QList<CameraDevice> devices() const override;
    // The first capture node, as programs open /dev/video0 when told nothing.
    std::optional<CameraDevice> defaultDevice() const override;
    std::unique_ptr<CameraStream> open(const CameraDevice& device) override;

    // A camera is external on USB, built in when its name says it is integrated (laptop
    // cameras hang on USB too), and built in on any other bus.
    static CameraDeviceType deviceType(const QString& cardName, const QString& busInfo);

private:
    struct Node {
        CameraDevice device;
        QString path;
    };
    QList<Node> nodes() const;

    QString m_deviceRoot;
};

} // namespace velotrine
