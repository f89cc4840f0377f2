#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace velotrine {

// The process's preferences: one JSON file of typed values, read and written through
// QSettings with a registered format, so a Boolean stays a Boolean, a number a number, an
// array an array and data data (INI would turn them all into strings). Keys are stored
// exactly as given ("velotrine.editor.magnet"). Values: bool, integers, double, QString,
// QByteArray (stored as {"@bytes": base64}), QStringList / QVariantList, QVariantMap.
// Main thread only: every store of the program reads and writes the standard instance.
class UserDefaults {
public:
    // The standard defaults: <generic config location>/Velotrine/Velotrine.json.
    static UserDefaults& standard();
    // Defaults kept in the given file (tests, tools).
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    static QSettings::Format jsonFormat();

    QString filePath() const;
    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    // Writes the key and flushes the file at once.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Readings with the usual preference rules.
    // Any stored value counts: Booleans and numbers by their value, text that starts with
    // Y, y, T, t or a digit 1-9 (after blanks, a sign and zeros) is true, anything else false.
    bool boolValue(const QString& key) const;
    // A stored number (truncated toward zero, saturating); anything else gives 0.
    long long integerValue(const QString& key) const;
    // A stored number; anything else gives 0.
    double doubleValue(const QString& key) const;
    // Only a stored string.
    std::optional<QString> stringValue(const QString& key) const;
    // Only an array whose elements are all strings.
    std::optional<QStringList> stringArrayValue(const QString& key) const;
    // Only stored data.
    std::optional<QByteArray> dataValue(const QString& key) const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace velotrine
