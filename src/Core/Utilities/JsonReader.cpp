#include "Core/Utilities/JsonReader.h"

#include "Core/Utilities/ParsedJsonData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace velotrine {

namespace {

using ParsedJsonValues::text;
using ParsedJsonValues::toTree;
using ParsedJsonValues::typeName;
using simdjson::dom::element;
using simdjson::dom::element_type;

static_assert(sizeof(element) == 16 && std::is_trivially_copyable_v<element>);

QString treeTypeName(const QJsonValue& value)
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

bool isNumber(element_type type)
{
    return type == element_type::INT64 || type == element_type::UINT64 || type == element_type::DOUBLE;
}

double numberValue(const element& value)
{
    switch (value.type()) {
    case element_type::INT64:
        return double(value.get_int64().value_unsafe());
    case element_type::UINT64:
        return double(value.get_uint64().value_unsafe());
    default:
        return value.get_double().value_unsafe();
    }
}

constexpr int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 36-character form in any letter case, as uuidFromString reads it. The digits go through
// a table: random ids defeat the branches of a digit test.
std::optional<QUuid> uuidFromText(std::string_view text)
{
    static constexpr auto digitValues = [] {
        std::array<std::int8_t, 256> table {};
        for (int c = 0; c < 256; ++c)
            table[std::size_t(c)] = std::int8_t(hexValue(char(c)));
        return table;
    }();
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    static constexpr std::uint8_t digitAt[32] = { 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17, 19, 20, 21, 22,
        24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35 };
    std::uint8_t bytes[16];
    int invalid = 0;
    for (int i = 0; i < 16; ++i) {
        const int high = digitValues[static_cast<unsigned char>(text[digitAt[2 * i]])];
        const int low = digitValues[static_cast<unsigned char>(text[digitAt[2 * i + 1]])];
        invalid |= high | low;
        bytes[i] = std::uint8_t(high << 4 | low);
    }
    if (invalid < 0)
        return std::nullopt;
    return QUuid(
        std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3],
        std::uint16_t(bytes[4] << 8 | bytes[5]), std::uint16_t(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9], bytes[10],
        bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

// A key in code as UTF-8: literals are used as they are.
struct Utf8Key {
    std::string_view view;
    QByteArray storage;

    explicit Utf8Key(QAnyStringView key)
    {
        key.visit([&](auto text) {
            using View = decltype(text);
            if constexpr (std::is_same_v<View, QStringView>) {
                storage = text.toUtf8();
                view = std::string_view(storage.constData(), std::size_t(storage.size()));
            } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
                const std::string_view bytes(text.data(), std::size_t(text.size()));
                if (std::all_of(
                        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                    view = bytes;
                } else {
                    storage = QString(text).toUtf8();
                    view = std::string_view(storage.constData(), std::size_t(storage.size()));
                }
            } else {
                view = std::string_view(text.data(), std::size_t(text.size()));
            }
        });
    }
};

} // namespace

// The opaque handles hold the parser's elements.
namespace {
template <typename Handle> element toElement(const Handle& handle)
{
    element value;
    std::memcpy(static_cast<void*>(&value), handle.bytes, sizeof value);
    return value;
}
template <typename Handle> Handle toHandle(const element& value)
{
    Handle handle;
    std::memcpy(handle.bytes, static_cast<const void*>(&value), sizeof value);
    return handle;
}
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
{
    m_document = ParsedJson::parse(QJsonDocument(object).toJson(QJsonDocument::Compact));
    m_self = toHandle<Handle>(m_document->data().root);
    index(m_self);
}

JsonReader::JsonReader(const Handle& object, const JsonReader* parent, QAnyStringView key, qsizetype index)
    : m_self(object)
    , m_parent(parent)
    , m_index(index)
{
    setKey(key);
    this->index(object);
}

void JsonReader::setKey(QAnyStringView key)
{
    const bool utf16 = key.visit([](auto text) { return std::is_same_v<decltype(text), QStringView>; });
    if (utf16) {
        m_ownedKey = key.toString();
        m_key = QAnyStringView();
    } else {
        m_key = key;
        m_ownedKey = QString();
    }
}

QString JsonReader::keyText() const { return m_ownedKey.isNull() ? m_key.toString() : m_ownedKey; }

void JsonReader::index(const Handle& object)
{
    m_slotCount = 0;
    m_overflow = false;
    for (const auto field : ParsedJsonValues::objectOf(toElement(object))) {
        if (m_slotCount == kSlots) {
            m_overflow = true;
            return;
        }
        Slot& slot = m_slots[m_slotCount++];
        slot.key = field.key.data();
        slot.length = std::uint32_t(field.key.size());
        slot.first = slot.length ? slot.key[0] : '\0';
        slot.last = slot.length ? slot.key[slot.length - 1] : '\0';
        slot.value = toHandle<Handle>(field.value);
    }
}

JsonReader JsonReader::rootOf(std::shared_ptr<const ParsedJson> document)
{
    const element root = document->data().root;
    if (root.type() != element_type::OBJECT)
        throw JsonError(JsonError::Kind::typeMismatch, QString(),
            QStringLiteral("Expected an object but found %1 instead.").arg(typeName(root)));
    JsonReader reader;
    reader.m_document = std::move(document);
    reader.m_self = toHandle<Handle>(root);
    reader.index(reader.m_self);
    return reader;
}

JsonReader JsonReader::fromValue(const QJsonValue& value, const JsonReader* parent, QAnyStringView key)
{
    if (!value.isObject()) {
        JsonReader probe;
        probe.m_parent = parent;
        probe.setKey(key);
        throw JsonError(value.isNull() ? JsonError::Kind::valueNotFound : JsonError::Kind::typeMismatch,
            probe.codingPath(), QStringLiteral("Expected an object but found %1 instead.").arg(treeTypeName(value)));
    }
    JsonReader reader(value.toObject());
    reader.m_parent = parent;
    reader.setKey(key);
    return reader;
}

JsonReader jsonRootReader(const QJsonValue& root)
{
    if (!root.isObject())
        throw JsonError(JsonError::Kind::typeMismatch, QString(),
            QStringLiteral("Expected an object but found %1 instead.").arg(treeTypeName(root)));
    return JsonReader(root.toObject());
}

QJsonDocument parseJsonDocument(const QByteArray& data)
{
    const QJsonValue root = ParsedJson::parse(data)->rootTree();
    return root.isObject() ? QJsonDocument(root.toObject()) : QJsonDocument(root.toArray());
}

QJsonObject JsonReader::object() const { return toTree(toElement(m_self)).toObject(); }

bool JsonReader::lookup(QAnyStringView key, Slot& found) const
{
    // Keys in code are UTF-8 literals: looked up as they are, without a converted copy.
    return key.visit([&](auto text) {
        using View = decltype(text);
        if constexpr (std::is_same_v<View, QStringView> || std::is_same_v<View, QLatin1StringView>)
            return lookupUtf8(Utf8Key(text).view, found);
        else
            return lookupUtf8(std::string_view(text.data(), std::size_t(text.size())), found);
    });
}

bool JsonReader::lookupUtf8(std::string_view name, Slot& found) const
{
    // The last of equal keys wins, as in a tree made from the same text: the members past the
    // slots come later in the text, and the slots are searched from the end.
    if (m_overflow) {
        bool any = false;
        int position = 0;
        for (const auto field : ParsedJsonValues::objectOf(toElement(m_self))) {
            if (position++ < kSlots)
                continue;
            if (field.key == name) {
                found.key = field.key.data();
                found.length = std::uint32_t(field.key.size());
                found.value = toHandle<Handle>(field.value);
                any = true;
            }
        }
        if (any)
            return true;
    }
    const std::uint32_t length = std::uint32_t(name.size());
    const char first = length ? name.front() : '\0';
    const char last = length ? name.back() : '\0';
    for (int i = m_slotCount - 1; i >= 0; --i) {
        const Slot& slot = m_slots[i];
        if (slot.length == length && slot.first == first && slot.last == last
            && (length <= 2 || std::memcmp(slot.key + 1, name.data() + 1, length - 2) == 0)) {
            found = slot;
            return true;
        }
    }
    return false;
}

bool JsonReader::present(QAnyStringView key, Slot& found) const
{
    return lookup(key, found) && toElement(found.value).type() != element_type::NULL_VALUE;
}

bool JsonReader::contains(QAnyStringView key) const
{
    Slot slot;
    return lookup(key, slot);
}

bool JsonReader::has(QAnyStringView key) const
{
    Slot slot;
    return present(key, slot);
}

QJsonValue JsonReader::raw(QAnyStringView key) const
{
    Slot slot;
    if (!lookup(key, slot))
        return QJsonValue(QJsonValue::Undefined);
    return toTree(toElement(slot.value));
}

QString JsonReader::codingPath() const
{
    QString path;
    if (m_parent)
        path = m_parent->codingPath();
    const QString key = keyText();
    if (!key.isEmpty()) {
        if (!path.isEmpty())
            path += u'.';
        path += key;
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

JsonReader::Slot JsonReader::requireSlot(QAnyStringView key) const
{
    Slot slot;
    if (!lookup(key, slot))
        fail(JsonError::Kind::keyNotFound, key,
            QStringLiteral("No value associated with key \"%1\".").arg(key.toString()));
    if (toElement(slot.value).type() == element_type::NULL_VALUE)
        fail(JsonError::Kind::valueNotFound, key, QStringLiteral("Expected a value but found null instead."));
    return slot;
}

bool JsonReader::requireBool(QAnyStringView key) const { return boolOf(requireSlot(key), key); }

bool JsonReader::boolOf(const Slot& slot, QAnyStringView key) const
{
    const element value = toElement(slot.value);
    if (value.type() != element_type::BOOL)
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected a bool but found %1 instead.").arg(typeName(value)));
    return value.get_bool().value_unsafe();
}

std::optional<bool> JsonReader::optionalBool(QAnyStringView key) const
{
    Slot slot;
    if (!present(key, slot))
        return std::nullopt;
    return boolOf(slot, key);
}

double JsonReader::requireDouble(QAnyStringView key) const
{
    const element value = toElement(requireSlot(key).value);
    if (!isNumber(value.type()))
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected a number but found %1 instead.").arg(typeName(value)));
    return numberValue(value);
}

std::optional<double> JsonReader::optionalDouble(QAnyStringView key) const
{
    Slot slot;
    if (!present(key, slot))
        return std::nullopt;
    const element value = toElement(slot.value);
    if (!isNumber(value.type()))
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected a number but found %1 instead.").arg(typeName(value)));
    return numberValue(value);
}

std::int64_t JsonReader::toInt64(const Slot& slot, QAnyStringView key, bool refuseNegative) const
{
    const element value = toElement(slot.value);
    std::int64_t result = 0;
    switch (value.type()) {
    case element_type::INT64:
        // Integer text is held exactly.
        result = value.get_int64().value_unsafe();
        break;
    case element_type::UINT64:
        // Only integer text past the signed range arrives here.
        result = std::numeric_limits<std::int64_t>::max();
        break;
    case element_type::DOUBLE: {
        const double number = value.get_double().value_unsafe();
        if (!std::isfinite(number) || number != std::trunc(number))
            failCorrupted(
                key, QStringLiteral("Parsed JSON number <%1> does not fit in an integer.").arg(numberText(number)));
        if (number >= 9223372036854775807.0)
            result = std::numeric_limits<std::int64_t>::max();
        else if (number <= -9223372036854775808.0)
            result = std::numeric_limits<std::int64_t>::min();
        else
            result = std::int64_t(number);
        break;
    }
    default:
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected an integer but found %1 instead.").arg(typeName(value)));
    }
    if (refuseNegative && result < 0)
        failCorrupted(key, QStringLiteral("Parsed JSON number <%1> does not fit in an unsigned integer.").arg(result));
    return result;
}

std::string_view JsonReader::utf8String(const Slot& slot, QAnyStringView key) const
{
    const element value = toElement(slot.value);
    if (value.type() != element_type::STRING)
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected a string but found %1 instead.").arg(typeName(value)));
    return ParsedJsonValues::stringOf(value);
}

void JsonReader::failEnum(std::string_view typeName, std::string_view value, QAnyStringView key) const
{
    failCorrupted(
        key, QStringLiteral("Cannot initialize %1 from invalid String value %2").arg(text(typeName), text(value)));
}

QString JsonReader::requireString(QAnyStringView key) const { return text(utf8String(requireSlot(key), key)); }

std::optional<QString> JsonReader::optionalString(QAnyStringView key) const
{
    Slot slot;
    if (!present(key, slot))
        return std::nullopt;
    return text(utf8String(slot, key));
}

QUuid JsonReader::uuidOf(const Slot& slot, QAnyStringView key) const
{
    const auto id = uuidFromText(utf8String(slot, key));
    if (!id)
        failCorrupted(key, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return *id;
}

QUuid JsonReader::requireUuid(QAnyStringView key) const { return uuidOf(requireSlot(key), key); }

std::optional<QUuid> JsonReader::optionalUuid(QAnyStringView key) const
{
    Slot slot;
    if (!present(key, slot))
        return std::nullopt;
    return uuidOf(slot, key);
}

JsonReader JsonReader::objectOf(const Slot& slot, QAnyStringView key) const
{
    const element value = toElement(slot.value);
    if (value.type() != element_type::OBJECT)
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected an object but found %1 instead.").arg(typeName(value)));
    return JsonReader(slot.value, this, key, -1);
}

JsonReader JsonReader::requireObject(QAnyStringView key) const { return objectOf(requireSlot(key), key); }

std::optional<JsonReader> JsonReader::optionalObject(QAnyStringView key) const
{
    Slot slot;
    if (!present(key, slot))
        return std::nullopt;
    return objectOf(slot, key);
}

QJsonArray JsonReader::requireArray(QAnyStringView key) const { return arrayOf(requireSlot(key), key); }

QJsonArray JsonReader::arrayOf(const Slot& slot, QAnyStringView key) const
{
    const element value = toElement(slot.value);
    if (value.type() != element_type::ARRAY)
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected an array but found %1 instead.").arg(typeName(value)));
    return toTree(value).toArray();
}

std::optional<QJsonArray> JsonReader::optionalArray(QAnyStringView key) const
{
    Slot slot;
    if (!present(key, slot))
        return std::nullopt;
    return arrayOf(slot, key);
}

qsizetype JsonReader::arraySize(const Slot& slot, QAnyStringView key) const
{
    const element value = toElement(slot.value);
    if (value.type() != element_type::ARRAY)
        fail(JsonError::Kind::typeMismatch, key,
            QStringLiteral("Expected an array but found %1 instead.").arg(typeName(value)));
    return qsizetype(ParsedJsonValues::arrayOf(value).size());
}

void JsonReader::failNotObject(QAnyStringView key, qsizetype index, const Handle& value) const
{
    const element child = toElement(value);
    JsonReader probe;
    probe.m_parent = this;
    probe.setKey(key);
    probe.m_index = index;
    throw JsonError(
        child.type() == element_type::NULL_VALUE ? JsonError::Kind::valueNotFound : JsonError::Kind::typeMismatch,
        probe.codingPath(), QStringLiteral("Expected an object but found %1 instead.").arg(typeName(child)));
}

void JsonReader::visitObjects(const Slot& slot, QAnyStringView key, void* context, Visit visit) const
{
    (void)arraySize(slot, key);
    qsizetype i = 0;
    for (const element child : ParsedJsonValues::arrayOf(toElement(slot.value))) {
        const Handle handle = toHandle<Handle>(child);
        if (child.type() != element_type::OBJECT)
            failNotObject(key, i, handle);
        visit(context, JsonReader(handle, this, key, i));
        ++i;
    }
}

void JsonReader::visitObjectsInParts(
    const Slot& slot, QAnyStringView key, int parts, void* context, VisitPart visit) const
{
    const qsizetype count = arraySize(slot, key);
    std::vector<Handle> elements;
    elements.reserve(std::size_t(count));
    for (const element child : ParsedJsonValues::arrayOf(toElement(slot.value)))
        elements.push_back(toHandle<Handle>(child));
    runInParts(parts, [&](int part) {
        const PartRange range = partRange(count, parts, part);
        for (qsizetype i = range.begin; i < range.end; ++i) {
            const Handle& handle = elements[std::size_t(i)];
            if (toElement(handle).type() != element_type::OBJECT)
                failNotObject(key, i, handle);
            visit(context, part, JsonReader(handle, this, key, i));
        }
    });
}

std::optional<QList<double>> JsonReader::optionalDoubleList(QAnyStringView key) const
{
    Slot slot;
    if (!present(key, slot))
        return std::nullopt;
    QList<double> result;
    result.reserve(arraySize(slot, key));
    qsizetype i = 0;
    for (const element value : ParsedJsonValues::arrayOf(toElement(slot.value))) {
        if (!isNumber(value.type()))
            fail(JsonError::Kind::typeMismatch, QStringLiteral("%1[%2]").arg(key.toString()).arg(i),
                QStringLiteral("Expected a number but found %1 instead.").arg(typeName(value)));
        result.append(numberValue(value));
        ++i;
    }
    return result;
}

std::optional<QStringList> JsonReader::optionalStringList(QAnyStringView key) const
{
    Slot slot;
    if (!present(key, slot))
        return std::nullopt;
    QStringList result;
    result.reserve(arraySize(slot, key));
    qsizetype i = 0;
    for (const element value : ParsedJsonValues::arrayOf(toElement(slot.value))) {
        if (value.type() != element_type::STRING)
            fail(JsonError::Kind::typeMismatch, QStringLiteral("%1[%2]").arg(key.toString()).arg(i),
                QStringLiteral("Expected a string but found %1 instead.").arg(typeName(value)));
        result.append(text(ParsedJsonValues::stringOf(value)));
        ++i;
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
