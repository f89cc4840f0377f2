#pragma once

#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/Uuid.h"

#include <QAnyStringView>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <concepts>
#include <optional>
#include <type_traits>

namespace velotrine {

// A record type T writes itself with `QJsonObject toJson() const`.
template <typename T>
concept JsonWritable = requires(const T& value)
{
    {
        value.toJson()
        } -> std::same_as<QJsonObject>;
};

// Builds one JSON object. `setOptional` leaves absent values out: the stored form never
// holds null for a missing value.
class JsonWriter {
public:
    JsonWriter() = default;

    void set(QAnyStringView key, bool value) { m_object.insert(key.toString(), value); }
    void set(QAnyStringView key, double value) { m_object.insert(key.toString(), value); }
    void set(QAnyStringView key, const QString& value) { m_object.insert(key.toString(), value); }
    void set(QAnyStringView key, const char* value) { m_object.insert(key.toString(), QString::fromUtf8(value)); }
    void set(QAnyStringView key, const QUuid& value) { m_object.insert(key.toString(), uuidString(value)); }
    void set(QAnyStringView key, const QJsonObject& value) { m_object.insert(key.toString(), value); }
    void set(QAnyStringView key, const QJsonArray& value) { m_object.insert(key.toString(), value); }
    void set(QAnyStringView key, const QJsonValue& value) { m_object.insert(key.toString(), value); }
    void set(QAnyStringView key, const QStringList& value)
    {
        m_object.insert(key.toString(), QJsonArray::fromStringList(value));
    }

    template <std::integral T>
    requires(!std::is_same_v<T, bool>) void set(QAnyStringView key, T value)
    {
        m_object.insert(key.toString(), qint64(value));
    }

    template <typename E>
    requires std::is_enum_v<E>
    void set(QAnyStringView key, E value) { m_object.insert(key.toString(), enumName(value)); }

    template <JsonWritable T> void set(QAnyStringView key, const T& value)
    {
        m_object.insert(key.toString(), value.toJson());
    }

    template <JsonWritable T> void set(QAnyStringView key, const QList<T>& values)
    {
        QJsonArray array;
        for (const T& value : values)
            array.append(value.toJson());
        m_object.insert(key.toString(), array);
    }

    void set(QAnyStringView key, const QList<double>& values)
    {
        QJsonArray array;
        for (double value : values)
            array.append(value);
        m_object.insert(key.toString(), array);
    }

    void set(QAnyStringView key, const QList<QUuid>& values)
    {
        QJsonArray array;
        for (const QUuid& value : values)
            array.append(uuidString(value));
        m_object.insert(key.toString(), array);
    }

    template <typename T> void setOptional(QAnyStringView key, const std::optional<T>& value)
    {
        if (value)
            set(key, *value);
    }

    const QJsonObject& object() const { return m_object; }
    QJsonObject take() { return std::move(m_object); }

private:
    QJsonObject m_object;
};

} // namespace velotrine
