#pragma once

#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/LargePages.h"
#include "Core/Utilities/ParallelParts.h"
#include "Core/Utilities/Uuid.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <concepts>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velotrine {

// A failed read of stored JSON. Kinds follow the usual decoding failures so callers can
// tell a missing key from a null, a wrong type and a bad value.
class JsonError : public std::exception {
public:
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };

    JsonError(Kind kind, QString codingPath, QString description);

    Kind kind() const { return m_kind; }
    // Dotted path from the document root, with [i] for array elements ("timeline.clips[2].start").
    const QString& codingPath() const { return m_codingPath; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_codingPath;
    QString m_description;
    std::string m_what;
};

class JsonReader;
class ParsedJson;

// A record type T reads itself with `static T fromJson(const JsonReader&)`.
template <typename T>
concept JsonReadable = requires(const JsonReader& reader)
{
    {
        T::fromJson(reader)
        } -> std::same_as<T>;
};

// Strict reading of one JSON object. Every getter comes in three forms:
//   require...(key)  the key must be present and not null;
//   optional...(key) missing or null gives nothing;
//   ...Or(key, def)  missing or null gives the default.
// A value of the wrong JSON type always fails, whatever the form. Integers must be
// integral numbers (1920.0 reads as 1920, 2.5 fails) and saturate to the target type;
// unsigned targets refuse negative numbers. A Bool is never read from a number. A key
// given twice reads as its last value.
// Values are read straight from the parsed text. The reader keeps a link to its parent
// only to build the coding path on failure: it must not outlive the reader it was made
// from (a root reader keeps its parsed text alive).
class JsonReader {
public:
    // Reads a tree (parsed again from its text: the tree form is for tests and callers
    // that build objects in code).
    explicit JsonReader(const QJsonObject& object);

    // The root object of a parsed text; a root that is not an object fails with typeMismatch.
    static JsonReader rootOf(std::shared_ptr<const ParsedJson> document);

    // Reads a JSON value that must be an object (array elements, nested records).
    static JsonReader fromValue(const QJsonValue& value, const JsonReader* parent, QAnyStringView key);

    // This object as a Qt tree.
    QJsonObject object() const;

    bool contains(QAnyStringView key) const; // present, possibly null
    bool has(QAnyStringView key) const; // present and not null
    QJsonValue raw(QAnyStringView key) const; // as a Qt tree; undefined when missing

    bool requireBool(QAnyStringView key) const;
    std::optional<bool> optionalBool(QAnyStringView key) const;
    bool boolOr(QAnyStringView key, bool fallback) const { return optionalBool(key).value_or(fallback); }

    double requireDouble(QAnyStringView key) const;
    std::optional<double> optionalDouble(QAnyStringView key) const;
    double doubleOr(QAnyStringView key, double fallback) const { return optionalDouble(key).value_or(fallback); }

    template <std::integral T> T requireInt(QAnyStringView key) const
    {
        return narrow<T>(toInt64(requireSlot(key), key, std::is_unsigned_v<T>));
    }
    template <std::integral T> std::optional<T> optionalInt(QAnyStringView key) const
    {
        Slot slot;
        if (!present(key, slot))
            return std::nullopt;
        return narrow<T>(toInt64(slot, key, std::is_unsigned_v<T>));
    }
    template <std::integral T> T intOr(QAnyStringView key, T fallback) const
    {
        return optionalInt<T>(key).value_or(fallback);
    }

    QString requireString(QAnyStringView key) const;
    std::optional<QString> optionalString(QAnyStringView key) const;
    QString stringOr(QAnyStringView key, const QString& fallback) const
    {
        return optionalString(key).value_or(fallback);
    }

    QUuid requireUuid(QAnyStringView key) const;
    std::optional<QUuid> optionalUuid(QAnyStringView key) const;

    template <typename E> E requireEnum(QAnyStringView key) const
    {
        return enumValue<E>(utf8String(requireSlot(key), key), key);
    }
    template <typename E> std::optional<E> optionalEnum(QAnyStringView key) const
    {
        Slot slot;
        if (!present(key, slot))
            return std::nullopt;
        return enumValue<E>(utf8String(slot, key), key);
    }
    template <typename E> E enumOr(QAnyStringView key, E fallback) const
    {
        return optionalEnum<E>(key).value_or(fallback);
    }

    JsonReader requireObject(QAnyStringView key) const;
    std::optional<JsonReader> optionalObject(QAnyStringView key) const;
    QJsonArray requireArray(QAnyStringView key) const; // as a Qt tree
    std::optional<QJsonArray> optionalArray(QAnyStringView key) const;

    template <JsonReadable T> T require(QAnyStringView key) const { return T::fromJson(requireObject(key)); }
    template <JsonReadable T> std::optional<T> optional(QAnyStringView key) const
    {
        const auto child = optionalObject(key);
        if (!child)
            return std::nullopt;
        return T::fromJson(*child);
    }
    template <JsonReadable T> T valueOr(QAnyStringView key, const T& fallback) const
    {
        const auto value = optional<T>(key);
        return value ? *value : fallback;
    }

    // Lists of records: each element must be an object.
    template <JsonReadable T> QList<T> requireList(QAnyStringView key) const
    {
        return listFrom<T>(requireSlot(key), key);
    }
    template <JsonReadable T> std::optional<QList<T>> optionalList(QAnyStringView key) const
    {
        Slot slot;
        if (!present(key, slot))
            return std::nullopt;
        return listFrom<T>(slot, key);
    }
    template <JsonReadable T> QList<T> listOr(QAnyStringView key, const QList<T>& fallback = {}) const
    {
        Slot slot;
        return present(key, slot) ? listFrom<T>(slot, key) : fallback;
    }

    std::optional<QList<double>> optionalDoubleList(QAnyStringView key) const;
    std::optional<QStringList> optionalStringList(QAnyStringView key) const;
    std::optional<QList<QUuid>> optionalUuidList(QAnyStringView key) const;

    // Coding path of this object, or of one of its keys.
    QString codingPath() const;
    QString codingPath(QAnyStringView key) const;

    [[noreturn]] void fail(JsonError::Kind kind, QAnyStringView key, const QString& description) const;
    // The usual "bad value" failure of a record's own rules.
    [[noreturn]] void failCorrupted(QAnyStringView key, const QString& description) const
    {
        fail(JsonError::Kind::dataCorrupted, key, description);
    }

private:
    // A parsed value, kept opaque here so the parser's header stays out of every record.
    struct Handle {
        alignas(8) unsigned char bytes[16];
    };
    struct Slot {
        const char* key;
        std::uint32_t length;
        char first; // the key's first and last bytes, compared before the whole key
        char last;
        Handle value;
    };
    // Members past this many are looked up in the parsed object itself.
    static constexpr int kSlots = 48;

    JsonReader() = default;
    JsonReader(const Handle& object, const JsonReader* parent, QAnyStringView key, qsizetype index);
    void index(const Handle& object);

    void setKey(QAnyStringView key);
    QString keyText() const;
    bool lookup(QAnyStringView key, Slot& found) const; // false when missing
    bool lookupUtf8(std::string_view key, Slot& found) const;
    bool present(QAnyStringView key, Slot& found) const; // false when missing or null
    Slot requireSlot(QAnyStringView key) const;
    std::int64_t toInt64(const Slot& slot, QAnyStringView key, bool refuseNegative) const;
    std::string_view utf8String(const Slot& slot, QAnyStringView key) const;
    bool boolOf(const Slot& slot, QAnyStringView key) const;
    QUuid uuidOf(const Slot& slot, QAnyStringView key) const;
    JsonReader objectOf(const Slot& slot, QAnyStringView key) const;
    QJsonArray arrayOf(const Slot& slot, QAnyStringView key) const;
    [[noreturn]] void failEnum(std::string_view typeName, std::string_view text, QAnyStringView key) const;

    // Calls `visit` with a reader for each element of an array of objects.
    using Visit = void (*)(void* context, const JsonReader& element);
    void visitObjects(const Slot& slot, QAnyStringView key, void* context, Visit visit) const;
    // The same over `parts` near-equal parts of the array at once (see runInParts), each
    // element with the number of its part.
    using VisitPart = void (*)(void* context, int part, const JsonReader& element);
    void visitObjectsInParts(const Slot& slot, QAnyStringView key, int parts, void* context, VisitPart visit) const;
    [[noreturn]] void failNotObject(QAnyStringView key, qsizetype index, const Handle& value) const;
    qsizetype arraySize(const Slot& slot, QAnyStringView key) const;

    template <std::integral T> static T narrow(std::int64_t wide)
    {
        if constexpr (std::is_same_v<T, bool>) {
            static_assert(!std::is_same_v<T, bool>, "use requireBool");
        } else if constexpr (std::is_unsigned_v<T>) {
            using U = std::uint64_t;
            if (U(wide) > U(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
            return T(wide);
        } else {
            if (wide > std::int64_t(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
            if (wide < std::int64_t(std::numeric_limits<T>::min()))
                return std::numeric_limits<T>::min();
            return T(wide);
        }
    }

    template <typename E> E enumValue(std::string_view text, QAnyStringView key) const
    {
        for (const auto& entry : enumCases<E>()) {
            if (entry.name == text)
                return entry.value;
        }
        failEnum(EnumNames<E>::typeName, text, key);
    }

    template <JsonReadable T> QList<T> listFrom(const Slot& slot, QAnyStringView key) const
    {
        const qsizetype count = arraySize(slot, key);
        QList<T> result;
        const int parts = parallelPartsFor(count);
        if (parts == 1) {
            reserveList(result, count);
            visitObjects(slot, key, &result, [](void* context, const JsonReader& element) {
                static_cast<QList<T>*>(context)->append(T::fromJson(element));
            });
            return result;
        }
        std::vector<QList<T>> lists(static_cast<std::size_t>(parts));
        for (int part = 0; part < parts; ++part) {
            const PartRange range = partRange(count, parts, part);
            lists[std::size_t(part)].reserve(range.end - range.begin);
        }
        visitObjectsInParts(slot, key, parts, &lists, [](void* context, int part, const JsonReader& element) {
            (*static_cast<std::vector<QList<T>>*>(context))[std::size_t(part)].append(T::fromJson(element));
        });
        reserveList(result, count);
        for (QList<T>& list : lists)
            result.append(std::move(list));
        return result;
    }
    template <typename T> static void reserveList(QList<T>& list, qsizetype count)
    {
        list.reserve(count);
        adviseLargePages(list.constData(), std::size_t(list.capacity()) * sizeof(T));
    }

    std::shared_ptr<const ParsedJson> m_document; // roots only
    Handle m_self {};
    Slot m_slots[kSlots];
    int m_slotCount = 0;
    bool m_overflow = false;
    const JsonReader* m_parent = nullptr;
    QAnyStringView m_key; // a key in code (a literal); others are held in m_ownedKey
    QString m_ownedKey;
    qsizetype m_index = -1;
};

// Reads a whole document's root object; a non-object root fails with typeMismatch.
// Enumerations read by name need `static constexpr std::string_view typeName` in their
// EnumNames specialisation, for the failure text.
JsonReader jsonRootReader(const QJsonValue& root);

// Parses JSON text (an object or array at the top) into a Qt tree, for callers that need
// one; anything else throws JsonError (dataCorrupted) with the parser's reason and offset.
QJsonDocument parseJsonDocument(const QByteArray& data);

} // namespace velotrine
