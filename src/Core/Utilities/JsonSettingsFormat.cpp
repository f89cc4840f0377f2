#include "Core/Utilities/JsonSettingsFormat.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonTextWriter.h"
#include "Core/Utilities/ParsedJsonData.h"

#include <QJsonValue>
#include <QVariant>

#include <limits>
#include <optional>

namespace velotrine {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

constexpr std::string_view kBytesTag = "@bytes";

bool isPlainType(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
        return true;
    default:
        return false;
    }
}

// A value a tree would drop as a member (nothing JSON can hold).
bool writesNothing(const QVariant& value)
{
    return !isPlainType(value) && QJsonValue::fromVariant(value).isUndefined();
}

void writeValue(JsonTextWriter& text, const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        text.value(value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        text.value(std::int64_t(value.toLongLong()));
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong wide = value.toULongLong();
        text.value(wide > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                         : std::int64_t(wide));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        text.value(value.toDouble());
        return;
    case QMetaType::QString:
        text.value(QStringView(value.toString()));
        return;
    case QMetaType::QByteArray:
        text.beginObject();
        text.key(QLatin1StringView(kBytesTag.data(), qsizetype(kBytesTag.size())));
        text.value(QLatin1StringView(value.toByteArray().toBase64()));
        text.endObject();
        return;
    case QMetaType::QStringList:
        text.beginArray();
        for (const QString& element : value.toStringList())
            text.value(QStringView(element));
        text.endArray();
        return;
    case QMetaType::QVariantList:
        text.beginArray();
        for (const QVariant& element : value.toList())
            writeValue(text, element);
        text.endArray();
        return;
    case QMetaType::QVariantMap: {
        text.beginObject();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (writesNothing(it.value()))
                continue;
            text.key(it.key());
            writeValue(text, it.value());
        }
        text.endObject();
        return;
    }
    default:
        text.value(QJsonValue::fromVariant(value));
        return;
    }
}

QVariant readValue(const element& value)
{
    switch (value.type()) {
    case element_type::BOOL:
        return bool(value.get_bool().value_unsafe());
    case element_type::INT64:
        return qlonglong(value.get_int64().value_unsafe());
    case element_type::UINT64:
        return double(value.get_uint64().value_unsafe());
    case element_type::DOUBLE:
        return value.get_double().value_unsafe();
    case element_type::STRING:
        return ParsedJsonValues::text(ParsedJsonValues::stringOf(value));
    case element_type::ARRAY: {
        QVariantList list;
        for (const element child : ParsedJsonValues::arrayOf(value))
            list.append(readValue(child));
        return list;
    }
    case element_type::OBJECT: {
        const auto object = ParsedJsonValues::objectOf(value);
        // Bytes are an object of the one tag; a tag given twice keeps its last value, as any
        // key does.
        std::optional<element> tagged;
        for (const auto field : object) {
            if (field.key != kBytesTag) {
                tagged.reset();
                break;
            }
            tagged = field.value;
        }
        if (tagged && tagged->type() == element_type::STRING) {
            const std::string_view base64 = ParsedJsonValues::stringOf(*tagged);
            return QByteArray::fromBase64(QByteArray(base64.data(), qsizetype(base64.size())));
        }
        QVariantMap map;
        for (const auto field : object)
            map.insert(ParsedJsonValues::text(field.key), readValue(field.value));
        return map;
    }
    case element_type::NULL_VALUE:
        break;
    }
    return {};
}

} // namespace

bool readJsonSettings(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray text = device.readAll();
    if (text.trimmed().isEmpty())
        return true;
    std::shared_ptr<const ParsedJson> document;
    try {
        document = ParsedJson::parse(text);
    } catch (const JsonError&) {
        return false;
    }
    if (!document->rootIsObject())
        return false;
    for (const auto field : ParsedJsonValues::objectOf(document->data().root)) {
        const QVariant value = readValue(field.value);
        const QString key = ParsedJsonValues::text(field.key);
        // A key given twice keeps its last value, null included.
        if (value.isValid())
            map.insert(key, value);
        else
            map.remove(key);
    }
    return true;
}

bool writeJsonSettings(QIODevice& device, const QSettings::SettingsMap& map)
{
    JsonTextWriter text;
    writeValue(text, QVariant(map));
    const QByteArray data = text.takeDocument();
    return device.write(data) == data.size();
}

} // namespace velotrine
