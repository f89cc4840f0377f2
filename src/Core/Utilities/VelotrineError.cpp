#include "Core/Utilities/VelotrineError.h"

#include <array>
#include <utility>

namespace velotrine {

namespace {

constexpr std::array<std::pair<VelotrineError::PermissionKind, const char*>, 4> kPermissionNames { {
    { VelotrineError::PermissionKind::screenRecording, "screenRecording" },
    { VelotrineError::PermissionKind::microphone, "microphone" },
    { VelotrineError::PermissionKind::camera, "camera" },
    { VelotrineError::PermissionKind::systemAudio, "systemAudio" },
} };

QString permissionMessage(VelotrineError::PermissionKind kind)
{
    switch (kind) {
    case VelotrineError::PermissionKind::screenRecording:
        return QStringLiteral("Screen Recording permission is missing or not active for this Zephyrcut build. "
                              "Enable it on your desktop (on X11, a display that Zephyrcut can capture; on Wayland, "
                              "the desktop's screen-sharing portal: install xdg-desktop-portal and the portal of "
                              "your desktop), then quit Zephyrcut (Ctrl+Q) and reopen.");
    case VelotrineError::PermissionKind::microphone:
        return QStringLiteral(
            "Microphone permission is required. Enable it in your desktop's Settings → Privacy → Microphone.");
    case VelotrineError::PermissionKind::camera:
        return QStringLiteral(
            "Camera permission is required. Enable it in your desktop's Settings → Privacy → Camera.");
    case VelotrineError::PermissionKind::systemAudio:
        return QStringLiteral("System Audio permission is required.");
    }
    return {};
}

} // namespace

VelotrineError::VelotrineError(Kind kind, QString payload, std::optional<PermissionKind> permission)
    : m_kind(kind)
    , m_payload(std::move(payload))
    , m_permission(permission)
{
    m_what = errorDescription().toStdString();
}

VelotrineError VelotrineError::permissionDenied(PermissionKind permission)
{
    return VelotrineError(Kind::permissionDenied, {}, permission);
}
VelotrineError VelotrineError::recordingFailed(QString message)
{
    return { Kind::recordingFailed, std::move(message) };
}
VelotrineError VelotrineError::projectCorrupt(QString message) { return { Kind::projectCorrupt, std::move(message) }; }
VelotrineError VelotrineError::missingMedia(QString message) { return { Kind::missingMedia, std::move(message) }; }
VelotrineError VelotrineError::exportFailed(QString message) { return { Kind::exportFailed, std::move(message) }; }
VelotrineError VelotrineError::transcriptionFailed(QString message)
{
    return { Kind::transcriptionFailed, std::move(message) };
}
VelotrineError VelotrineError::speechFailed(QString message) { return { Kind::speechFailed, std::move(message) }; }
VelotrineError VelotrineError::unreadableMedia(QString message)
{
    return { Kind::unreadableMedia, std::move(message) };
}
VelotrineError VelotrineError::commandValidation(QString message)
{
    return { Kind::commandValidation, std::move(message) };
}
VelotrineError VelotrineError::deviceDisconnected(QString deviceName)
{
    return { Kind::deviceDisconnected, std::move(deviceName) };
}
VelotrineError VelotrineError::diskFull() { return { Kind::diskFull, {} }; }
VelotrineError VelotrineError::diskFullWhileExporting()
{
    return { Kind::diskFull, QStringLiteral("Not enough disk space to continue exporting.") };
}
VelotrineError VelotrineError::cancelled() { return { Kind::cancelled, {} }; }

QString VelotrineError::errorDescription() const
{
    switch (m_kind) {
    case Kind::permissionDenied:
        return permissionMessage(m_permission.value_or(PermissionKind::screenRecording));
    case Kind::recordingFailed:
        return QStringLiteral("Recording failed: ") + m_payload;
    case Kind::projectCorrupt:
        return QStringLiteral("Project could not be opened: ") + m_payload;
    case Kind::missingMedia:
        return QStringLiteral("Missing media file: ") + m_payload;
    case Kind::exportFailed:
        return QStringLiteral("Export failed: ") + m_payload;
    case Kind::transcriptionFailed:
    case Kind::speechFailed:
    case Kind::unreadableMedia:
        return m_payload;
    case Kind::commandValidation:
        return QStringLiteral("Edit could not be applied: ") + m_payload;
    case Kind::deviceDisconnected:
        return m_payload + QStringLiteral(" disconnected during capture.");
    case Kind::diskFull:
        return m_payload.isEmpty() ? QStringLiteral("Not enough disk space to continue recording or saving.")
                                   : m_payload;
    case Kind::cancelled:
        return QStringLiteral("Cancelled.");
    }
    return {};
}

QString permissionKindName(VelotrineError::PermissionKind kind)
{
    for (const auto& [value, name] : kPermissionNames) {
        if (value == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<VelotrineError::PermissionKind> permissionKindFromName(QStringView name)
{
    for (const auto& [value, text] : kPermissionNames) {
        if (name == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

} // namespace velotrine
