#include "Core/Utilities/UserDefaults.h"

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

const QString kBytesTag = QStringLiteral("@bytes");

QJsonValue toJson(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong wide = value.toULongLong();
        return wide > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(wide);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QJsonObject { { kBytesTag, QString::fromLatin1(value.toByteArray().toBase64()) } };
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& element : value.toList())
            array.append(toJson(element));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default:
        return QJsonValue::fromVariant(value);
    }
}

QVariant fromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toVariant(); // qlonglong for integers, double otherwise
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue& element : value.toArray())
            list.append(fromJson(element));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.size() == 1 && object.value(kBytesTag).isString())
            return QByteArray::fromBase64(object.value(kBytesTag).toString().toLatin1());
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

bool readJson(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray text = device.readAll();
    if (text.trimmed().isEmpty())
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QVariant value = fromJson(it.value());
        if (value.isValid())
            map.insert(it.key(), value);
    }
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map)
{
    QJsonObject root;
    for (auto it = map.begin(); it != map.end(); ++it)
        root.insert(it.key(), toJson(it.value()));
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return device.write(text) == text.size();
}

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
        = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson, Qt::CaseSensitive);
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
