#pragma once

#include "Core/Utilities/EnumNames.h"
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
#include <optional>
#include <string>
#include <type_traits>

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
// unsigned targets refuse negative numbers. A Bool is never read from a number.
// The reader keeps a link to its parent only to build the coding path on failure:
// it must not outlive the reader it was made from.
class JsonReader {
public:
    explicit JsonReader(const QJsonObject& object);

    // Reads a JSON value that must be an object (array elements, nested records).
    static JsonReader fromValue(const QJsonValue& value, const JsonReader* parent, QAnyStringView key);

    const QJsonObject& object() const { return m_object; }

    bool contains(QAnyStringView key) const; // present, possibly null
    bool has(QAnyStringView key) const; // present and not null
    QJsonValue raw(QAnyStringView key) const;

    bool requireBool(QAnyStringView key) const;
    std::optional<bool> optionalBool(QAnyStringView key) const;
    bool boolOr(QAnyStringView key, bool fallback) const { return optionalBool(key).value_or(fallback); }

    double requireDouble(QAnyStringView key) const;
    std::optional<double> optionalDouble(QAnyStringView key) const;
    double doubleOr(QAnyStringView key, double fallback) const { return optionalDouble(key).value_or(fallback); }

    template <std::integral T> T requireInt(QAnyStringView key) const { return narrow<T>(requireValue(key), key); }
    template <std::integral T> std::optional<T> optionalInt(QAnyStringView key) const
    {
        const QJsonValue value = raw(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return narrow<T>(value, key);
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

    template <typename E> E requireEnum(QAnyStringView key) const { return enumValue<E>(requireString(key), key); }
    template <typename E> std::optional<E> optionalEnum(QAnyStringView key) const
    {
        const auto text = optionalString(key);
        if (!text)
            return std::nullopt;
        return enumValue<E>(*text, key);
    }
    template <typename E> E enumOr(QAnyStringView key, E fallback) const
    {
        return optionalEnum<E>(key).value_or(fallback);
    }

    JsonReader requireObject(QAnyStringView key) const;
    std::optional<JsonReader> optionalObject(QAnyStringView key) const;
    QJsonArray requireArray(QAnyStringView key) const;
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
        return listFrom<T>(requireArray(key), key);
    }
    template <JsonReadable T> std::optional<QList<T>> optionalList(QAnyStringView key) const
    {
        const auto array = optionalArray(key);
        if (!array)
            return std::nullopt;
        return listFrom<T>(*array, key);
    }
    template <JsonReadable T> QList<T> listOr(QAnyStringView key, const QList<T>& fallback = {}) const
    {
        const auto array = optionalArray(key);
        return array ? listFrom<T>(*array, key) : fallback;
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
    JsonReader(const QJsonObject& object, const JsonReader* parent, QString key, qsizetype index);
    static JsonReader element(const QJsonValue& value, const JsonReader* parent, const QString& key, qsizetype index);

    QJsonValue requireValue(QAnyStringView key) const;
    std::int64_t toInt64(const QJsonValue& value, QAnyStringView key, bool refuseNegative) const;

    template <std::integral T> T narrow(const QJsonValue& value, QAnyStringView key) const
    {
        const std::int64_t wide = toInt64(value, key, std::is_unsigned_v<T>);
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

    template <typename E> E enumValue(const QString& text, QAnyStringView key) const
    {
        if (const auto value = enumFromName<E>(text))
            return *value;
        failCorrupted(key,
            QStringLiteral("Cannot initialize %1 from invalid String value %2")
                .arg(QString::fromUtf8(EnumNames<E>::typeName.data(), qsizetype(EnumNames<E>::typeName.size())), text));
    }

    template <JsonReadable T> QList<T> listFrom(const QJsonArray& array, QAnyStringView key) const
    {
        QList<T> result;
        result.reserve(array.size());
        const QString base = key.toString();
        for (qsizetype i = 0; i < array.size(); ++i)
            result.append(T::fromJson(element(array.at(i), this, base, i)));
        return result;
    }

    QJsonObject m_object;
    const JsonReader* m_parent = nullptr;
    QString m_key;
    qsizetype m_index = -1;
};

// Reads a whole document's root object; a non-object root fails with typeMismatch.
// Enumerations read by name need `static constexpr std::string_view typeName` in their
// EnumNames specialisation, for the failure text.
JsonReader jsonRootReader(const QJsonValue& root);

// Parses JSON text (an object or array at the top); anything else throws JsonError
// (dataCorrupted) with the parser's reason and offset.
QJsonDocument parseJsonDocument(const QByteArray& data);

} // namespace velotrine
