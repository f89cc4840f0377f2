#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <string>

namespace velotrine {

// An error reported by a library or the operating system (FFmpeg, errno, PulseAudio, X11),
// kept with its domain and numeric code so diagnostics can show where it came from.
// Our code throws VelotrineError for what the user reads; a SystemError travels as the
// detail of such a failure or as the underlying error of another SystemError.
class SystemError : public std::exception {
public:
    // Domains of the errors we wrap. `generalDomain` with code 0 means "no specific reason";
    // the detail line leaves that pair out.
    static constexpr const char* generalDomain = "General";
    static constexpr const char* posixDomain = "POSIX";
    static constexpr const char* ffmpegDomain = "FFmpeg";
    static constexpr const char* pulseAudioDomain = "PulseAudio";
    static constexpr const char* x11Domain = "X11";

    SystemError(QString domain, long long code, QString description);
    SystemError(QString domain, long long code, QString description, const SystemError& underlying);

    // errno value with the C library's text for it.
    static SystemError posix(int errorNumber);

    const QString& domain() const { return m_domain; }
    long long code() const { return m_code; }
    const QString& description() const { return m_description; }
    // The error this one was caused by, or null.
    const SystemError* underlying() const { return m_underlying.get(); }

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_domain;
    long long m_code = 0;
    QString m_description;
    std::shared_ptr<const SystemError> m_underlying;
    std::string m_what;
};

} // namespace velotrine
