#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace velotrine::test {

// Points DISPLAY at a private server while a test runs (the capture sources read it).
class X11DisplayOverride {
public:
    explicit X11DisplayOverride(const QByteArray& display)
        : m_previous(qgetenv("DISPLAY"))
        , m_had(qEnvironmentVariableIsSet("DISPLAY"))
    {
        qputenv("DISPLAY", display);
    }
    ~X11DisplayOverride()
    {
        if (m_had)
            qputenv("DISPLAY", m_previous);
        else
            qunsetenv("DISPLAY");
    }
    X11DisplayOverride(const X11DisplayOverride&) = delete;
    X11DisplayOverride& operator=(const X11DisplayOverride&) = delete;

private:
    QByteArray m_previous;
    bool m_had;
};

} // namespace velotrine::test
