#include "Core/Utilities/JsonReader.h"

#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

QJsonValue lookup(const QJsonObject& object, QAnyStringView key)
{
    return key.visit([&](auto text) -> QJsonValue {
        using View = decltype(text);
        if constexpr (std::is_same_v<View, QStringView>)
            return object.value(text);
        else if constexpr (std::is_same_v<View, QLatin1StringView>)
            return object.value(text);
        else {
            // Keys in code are ASCII literals: read them as Latin-1 without building a QString.
            const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
            if (std::all_of(bytes, bytes + text.size(), [](unsigned char c) { return c < 0x80; }))
                return object.value(QLatin1StringView(text.data(), text.size()));
            return object.value(QString::fromUtf8(text.data(), text.size()));
        }
    });
}

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a bool");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

QString numberText(double value) { return QString::number(value, 'g', 17); }

} // namespace

JsonError::JsonError(Kind kind, QString codingPath, QString description)
    : m_kind(kind)
    , m_codingPath(std::move(codingPath))
    , m_description(std::move(description))
{
    m_what
        = (m_codingPath.isEmpty() ? m_description : m_codingPath + QStringLiteral(": ") + m_description).toStdString();
}

JsonReader::JsonReader(const QJsonObject& object)
    : m_object(object)
{
}

JsonReader::JsonReader(const QJsonObject& object, const JsonReader* parent, QString key, qsizetype index)
    : m_object(object)
    , m_parent(parent)
    , m_key(std::move(key))
    , m_index(index)
{
}

JsonReader JsonReader::element(const QJsonValue& value, const JsonReader* parent, const QString& key, qsizetype index)
{
    if (!value.isObject()) {
        const JsonReader probe(QJsonObject(), parent, key, index);
        throw JsonError(value.isNull() ? JsonError::Kind::valueNotFound : JsonError::Kind::typeMismatch,
            probe.codingPath(), QStringLiteral("Expected an object but found %1 instead.").arg(typeName(value)));
    }
    return JsonReader(value.toObject(), parent, key, index);
}

JsonReader JsonReader::fromValue(const QJsonValue& value, const JsonReader* parent, QAnyStringView key)
{
    return element(value, parent, key.toString(), -1);
}

JsonReader jsonRootReader(const QJsonValue& root)
{
    if (!root.isObject())
        throw JsonError(JsonError::Kind::typeMismatch, QString(),
            QStringLiteral("Expected an object but found %1 instead.").arg(typeName(root)));
    return JsonReader(root.toObject());
}

QJsonDocument parseJsonDocument(const QByteArray& data)
{
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw JsonError(JsonError::Kind::dataCorrupted, QString(),
            QStringLiteral("The given data was not valid JSON (%1 at offset %2).")
                .arg(parseError.errorString())
                .arg(parseError.offset));
    return document;
}

bool JsonReader::contains(QAnyStringView key) const { return !lookup(m_object, key).isUndefined(); }

bool JsonReader::has(QAnyStringView key) const
{
    const QJsonValue value = lookup(m_object, key);
    return !value.isUndefined() && !value.isNull();
}

QJsonValue JsonReader::raw(QAnyStringView key) const { return lookup(m_object, key); }

QString JsonReader::codingPath() const
{
    QString path;
    if (m_parent)
        path = m_parent->codingPath();
    if (!m_key.isEmpty()) {
        if (!path.isEmpty())
            path += u'.';
        path += m_key;
    }
    if (m_index >= 0)
        path += QStringLiteral("[%1]").arg(m_index);
    return path;
}

QString JsonReader::codingPath(QAnyStringView key) const
{
    QString path = codingPath();
    if (!path.isEmpty())
        path += u'.';
    return path + key.toString();
}

void JsonReader::fail(JsonError::Kind kind, QAnyStringView key, const QString& description) const
{
    throw JsonError(kind, codingPath(key), description);
}

QJsonValue JsonReader::requireValue(QAnyStringView key) const
{
    const QJsonValue value = lookup(m_object, key);
    if (value.isUndefined())
        fail(JsonError::Kind::keyNotFound, key,
            QStringLiteral("No value associated with key \"%1\".").arg(key.toString()));
    if (value.isNull())
        fail(JsonError::Kind::valueNotFound, key, QStringLiteral("Expected a value but found null instead."));
    return value;
}

bool JsonReader::requireBool(QAnyStringView key) const
{
    const QJsonValue value = requireValue(key);
    if (!value.isBool())
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected a bool but found %1 instead.").arg(typeName(value)));
    return value.toBool();
}

std::optional<bool> JsonReader::optionalBool(QAnyStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return requireBool(key);
}

double JsonReader::requireDouble(QAnyStringView key) const
{
    const QJsonValue value = requireValue(key);
    if (!value.isDouble())
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected a number but found %1 instead.").arg(typeName(value)));
    return value.toDouble();
}

std::optional<double> JsonReader::optionalDouble(QAnyStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return requireDouble(key);
}

std::int64_t JsonReader::toInt64(const QJsonValue& value, QAnyStringView key, bool refuseNegative) const
{
    if (!value.isDouble())
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected an integer but found %1 instead.").arg(typeName(value)));
    // Integers parsed from integer text are held exactly; anything else arrives as a double.
    const QVariant variant = value.toVariant();
    std::int64_t result = 0;
    if (variant.typeId() == QMetaType::LongLong) {
        result = variant.toLongLong();
    } else {
        const double number = value.toDouble();
        if (!std::isfinite(number) || number != std::trunc(number))
            failCorrupted(
                key, QStringLiteral("Parsed JSON number <%1> does not fit in an integer.").arg(numberText(number)));
        if (number >= 9223372036854775807.0)
            result = std::numeric_limits<std::int64_t>::max();
        else if (number <= -9223372036854775808.0)
            result = std::numeric_limits<std::int64_t>::min();
        else
            result = std::int64_t(number);
    }
    if (refuseNegative && result < 0)
        failCorrupted(key, QStringLiteral("Parsed JSON number <%1> does not fit in an unsigned integer.").arg(result));
    return result;
}

QString JsonReader::requireString(QAnyStringView key) const
{
    const QJsonValue value = requireValue(key);
    if (!value.isString())
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected a string but found %1 instead.").arg(typeName(value)));
    return value.toString();
}

std::optional<QString> JsonReader::optionalString(QAnyStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return requireString(key);
}

QUuid JsonReader::requireUuid(QAnyStringView key) const
{
    const QString text = requireString(key);
    const auto id = uuidFromString(text);
    if (!id)
        failCorrupted(key, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return *id;
}

std::optional<QUuid> JsonReader::optionalUuid(QAnyStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return requireUuid(key);
}

JsonReader JsonReader::requireObject(QAnyStringView key) const
{
    const QJsonValue value = requireValue(key);
    if (!value.isObject())
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected an object but found %1 instead.").arg(typeName(value)));
    return JsonReader(value.toObject(), this, key.toString(), -1);
}

std::optional<JsonReader> JsonReader::optionalObject(QAnyStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return requireObject(key);
}

QJsonArray JsonReader::requireArray(QAnyStringView key) const
{
    const QJsonValue value = requireValue(key);
    if (!value.isArray())
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected an array but found %1 instead.").arg(typeName(value)));
    return value.toArray();
}

std::optional<QJsonArray> JsonReader::optionalArray(QAnyStringView key) const
{
    if (!has(key))
        return std::nullopt;
    return requireArray(key);
}

std::optional<QList<double>> JsonReader::optionalDoubleList(QAnyStringView key) const
{
    const auto array = optionalArray(key);
    if (!array)
        return std::nullopt;
    QList<double> result;
    result.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        const QJsonValue value = array->at(i);
        if (!value.isDouble())
            fail(JsonError::Kind::typeMismatch, QStringLiteral("%1[%2]").arg(key.toString()).arg(i),
                QStringLiteral("Expected a number but found %1 instead.").arg(typeName(value)));
        result.append(value.toDouble());
    }
    return result;
}

std::optional<QStringList> JsonReader::optionalStringList(QAnyStringView key) const
{
    const auto array = optionalArray(key);
    if (!array)
        return std::nullopt;
    QStringList result;
    result.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        const QJsonValue value = array->at(i);
        if (!value.isString())
            fail(JsonError::Kind::typeMismatch, QStringLiteral("%1[%2]").arg(key.toString()).arg(i),
                QStringLiteral("Expected a string but found %1 instead.").arg(typeName(value)));
        result.append(value.toString());
    }
    return result;
}

std::optional<QList<QUuid>> JsonReader::optionalUuidList(QAnyStringView key) const
{
    const auto strings = optionalStringList(key);
    if (!strings)
        return std::nullopt;
    QList<QUuid> result;
    result.reserve(strings->size());
    for (qsizetype i = 0; i < strings->size(); ++i) {
        const auto id = uuidFromString(strings->at(i));
        if (!id)
            failCorrupted(QStringLiteral("%1[%2]").arg(key.toString()).arg(i),
                QStringLiteral("Attempted to decode UUID from invalid UUID string."));
        result.append(*id);
    }
    return result;
}

} // namespace velotrine
