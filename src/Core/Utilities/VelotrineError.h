#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace velotrine {

// The one error type of the program: its message is what the user reads.
class VelotrineError : public std::exception {
public:
    enum class Kind {
        permissionDenied,
        recordingFailed,
        projectCorrupt,
        missingMedia,
        exportFailed,
        transcriptionFailed,
        commandValidation,
        deviceDisconnected,
        diskFull,
        cancelled,
        // Added last, so the codes stored so far keep their values.
        speechFailed,
        unreadableMedia,
    };

    enum class PermissionKind { screenRecording, microphone, camera, systemAudio };

    static VelotrineError permissionDenied(PermissionKind permission);
    static VelotrineError recordingFailed(QString message);
    static VelotrineError projectCorrupt(QString message);
    static VelotrineError missingMedia(QString message);
    static VelotrineError exportFailed(QString message);
    static VelotrineError transcriptionFailed(QString message);
    // System speech: the message as it stands.
    static VelotrineError speechFailed(QString message);
    // A media file that is there but cannot be read (permission denied) or is damaged: the
    // message as it stands.
    static VelotrineError unreadableMedia(QString message);
    static VelotrineError commandValidation(QString message);
    static VelotrineError deviceDisconnected(QString deviceName);
    static VelotrineError diskFull();
    // The same for an export: "Not enough disk space to continue exporting."
    static VelotrineError diskFullWhileExporting();
    static VelotrineError cancelled();

    Kind kind() const { return m_kind; }
    // The payload text (message or device name); empty for the cases without one.
    const QString& payload() const { return m_payload; }
    std::optional<PermissionKind> permission() const { return m_permission; }

    // The user-facing message.
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.c_str(); }

    bool operator==(const VelotrineError& other) const
    {
        return m_kind == other.m_kind && m_payload == other.m_payload && m_permission == other.m_permission;
    }

private:
    VelotrineError(Kind kind, QString payload, std::optional<PermissionKind> permission = std::nullopt);

    Kind m_kind;
    QString m_payload;
    std::optional<PermissionKind> m_permission;
    std::string m_what;
};

QString permissionKindName(VelotrineError::PermissionKind kind);
std::optional<VelotrineError::PermissionKind> permissionKindFromName(QStringView name);

} // namespace velotrine
