#include "Core/Utilities/UserDefaults.h"

#include "Core/Utilities/JsonSettingsFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace velotrine {

namespace {

bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool textBoolValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace

QSettings::Format UserDefaults::jsonFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("json"), readJsonSettings, writeJsonSettings, Qt::CaseSensitive);
    return format;
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Velotrine/Velotrine.json"));
    return defaults;
}

UserDefaults::UserDefaults(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, jsonFormat()))
{
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const { return m_settings->fileName(); }

bool UserDefaults::contains(const QString& key) const { return m_settings->contains(key); }

QVariant UserDefaults::value(const QString& key) const { return m_settings->value(key); }

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
}

void UserDefaults::remove(const QString& key)
{
    m_settings->remove(key);
    m_settings->sync();
}

bool UserDefaults::boolValue(const QString& key) const
{
    const QVariant stored = value(key);
    if (stored.metaType().id() == QMetaType::Bool)
        return stored.toBool();
    if (isNumber(stored))
        return stored.toDouble() != 0;
    if (stored.metaType().id() == QMetaType::QString)
        return textBoolValue(stored.toString());
    return false;
}

long long UserDefaults::integerValue(const QString& key) const
{
    const QVariant stored = value(key);
    if (!isNumber(stored))
        return 0;
    if (stored.metaType().id() == QMetaType::Double || stored.metaType().id() == QMetaType::Float) {
        const double number = std::trunc(stored.toDouble());
        if (std::isnan(number))
            return 0;
        if (number >= 9.2e18)
            return std::numeric_limits<long long>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<long long>::min();
        return static_cast<long long>(number);
    }
    return stored.toLongLong();
}

double UserDefaults::doubleValue(const QString& key) const
{
    const QVariant stored = value(key);
    return isNumber(stored) ? stored.toDouble() : 0.0;
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    const QVariant stored = value(key);
    if (stored.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

std::optional<QStringList> UserDefaults::stringArrayValue(const QString& key) const
{
    const QVariant stored = value(key);
    if (stored.metaType().id() == QMetaType::QStringList)
        return stored.toStringList();
    if (stored.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& element : stored.toList()) {
        if (element.metaType().id() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const
{
    const QVariant stored = value(key);
    if (stored.metaType().id() != QMetaType::QByteArray)
        return std::nullopt;
    return stored.toByteArray();
}

} // namespace velotrine
