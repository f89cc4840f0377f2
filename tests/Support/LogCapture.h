#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace velotrine::test {

// Collects every Qt log line while it lives (any thread), for tests of diagnostic lines.
class LogCapture {
public:
    LogCapture()
    {
        {
            std::lock_guard lock(s_mutex);
            s_lines.clear();
        }
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            std::lock_guard lock(s_mutex);
            s_lines.append(message);
        });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const QString& text) const
    {
        std::lock_guard lock(s_mutex);
        for (const QString& line : s_lines)
            if (line.contains(text))
                return true;
        return false;
    }
    QStringList lines() const
    {
        std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

} // namespace velotrine::test
