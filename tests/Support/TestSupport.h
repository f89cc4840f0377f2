#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace velotrine::test {

// Loads DejaVu Sans once and returns its family name; tests that measure text use it so
// results do not depend on the machine's fonts.
QString testFontFamily();

// Parses a JSON object literal; fails the current test (and returns {}) when it is not one.
QJsonObject jsonObject(const char* text);

// Compact JSON text of an object, keys sorted.
QByteArray compactJson(const QJsonObject& object);

// Writes a whole file, making its folder when missing; fails the current test when it cannot.
void writeFileBytes(const QString& path, const QByteArray& bytes);
// The whole file, or empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Sets LC_ALL for the scope (e.g. "de_DE.UTF-8"); `active()` is false when the machine
// lacks the locale.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool active() const { return m_active; }

private:
    QByteArray m_previous;
    bool m_active = false;
};

} // namespace velotrine::test
