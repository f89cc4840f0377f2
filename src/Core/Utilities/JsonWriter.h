#pragma once

#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/JsonTextWriter.h"
#include "Core/Utilities/Uuid.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <concepts>
#include <optional>
#include <type_traits>
#include <vector>

namespace velotrine {

class JsonWriter;

// A record type T writes its members with `void writeJson(JsonWriter&) const`; its
// `QJsonObject toJson() const` gives the same as a tree (jsonObjectOf).
template <typename T>
concept JsonMemberWritable = requires(const T& value, JsonWriter& writer)
{
    value.writeJson(writer);
};

// Records that only build a tree.
template <typename T>
concept JsonTreeWritable = requires(const T& value)
{
    {
        value.toJson()
        } -> std::same_as<QJsonObject>;
};

template <typename T>
concept JsonWritable = JsonMemberWritable<T> || JsonTreeWritable<T>;

// Writes the members of one JSON object, either into a Qt tree (the default) or straight
// into pretty-printed text (the stored documents). `setOptional` leaves absent values out:
// the stored form never holds null for a missing value.
class JsonWriter {
public:
    JsonWriter() = default;
    // Members go into the object `text` has open.
    explicit JsonWriter(JsonTextWriter& text)
        : m_text(&text)
    {
    }

    void set(QAnyStringView key, bool value)
    {
        if (m_text)
            m_text->key(key), m_text->value(value);
        else
            m_object.insert(key.toString(), value);
    }
    void set(QAnyStringView key, double value)
    {
        if (m_text)
            m_text->key(key), m_text->value(value);
        else
            m_object.insert(key.toString(), value);
    }
    void set(QAnyStringView key, const QString& value)
    {
        if (m_text)
            m_text->key(key), m_text->value(QStringView(value));
        else
            m_object.insert(key.toString(), value);
    }
    void set(QAnyStringView key, const char* value)
    {
        if (m_text)
            m_text->key(key), m_text->utf8Value(value);
        else
            m_object.insert(key.toString(), QString::fromUtf8(value));
    }
    void set(QAnyStringView key, const QUuid& value)
    {
        if (m_text)
            m_text->key(key), m_text->uuidValue(value);
        else
            m_object.insert(key.toString(), uuidString(value));
    }
    void set(QAnyStringView key, const QJsonObject& value) { setTree(key, value); }
    void set(QAnyStringView key, const QJsonArray& value) { setTree(key, value); }
    void set(QAnyStringView key, const QJsonValue& value) { setTree(key, value); }
    void set(QAnyStringView key, const QStringList& value);

    template <std::integral T>
    requires(!std::is_same_v<T, bool>) void set(QAnyStringView key, T value)
    {
        if (m_text)
            m_text->key(key), m_text->value(std::int64_t(qint64(value)));
        else
            m_object.insert(key.toString(), qint64(value));
    }

    template <typename E>
    requires std::is_enum_v<E>
    void set(QAnyStringView key, E value)
    {
        if (m_text) {
            m_text->key(key);
            writeEnum(*m_text, value);
        } else {
            m_object.insert(key.toString(), enumName(value));
        }
    }

    template <typename E>
    requires std::is_enum_v<E>
    void set(QAnyStringView key, const QList<E>& values)
    {
        if (m_text) {
            m_text->key(key);
            m_text->beginArray();
            for (E value : values)
                writeEnum(*m_text, value);
            m_text->endArray();
        } else {
            QJsonArray array;
            for (E value : values)
                array.append(enumName(value));
            m_object.insert(key.toString(), array);
        }
    }

    template <JsonWritable T> void set(QAnyStringView key, const T& value)
    {
        if (m_text) {
            m_text->key(key);
            write(*m_text, value);
        } else {
            m_object.insert(key.toString(), tree(value));
        }
    }

    template <JsonWritable T> void set(QAnyStringView key, const QList<T>& values)
    {
        if (m_text) {
            m_text->key(key);
            m_text->beginArray();
            writeElements(*m_text, values);
            m_text->endArray();
        } else {
            QJsonArray array;
            for (const T& value : values)
                array.append(tree(value));
            m_object.insert(key.toString(), array);
        }
    }

    void set(QAnyStringView key, const QList<double>& values);
    void set(QAnyStringView key, const QList<QUuid>& values);

    template <typename T> void setOptional(QAnyStringView key, const std::optional<T>& value)
    {
        if (value)
            set(key, *value);
    }

    // The tree built so far (empty when writing text).
    const QJsonObject& object() const { return m_object; }
    QJsonObject take() { return std::move(m_object); }

    // One record as an object of `text`.
    template <JsonWritable T> static void write(JsonTextWriter& text, const T& value)
    {
        if constexpr (JsonMemberWritable<T>) {
            text.beginObject();
            JsonWriter members(text);
            value.writeJson(members);
            text.endObject();
        } else {
            text.value(value.toJson());
        }
    }

    // One record as a tree.
    template <JsonWritable T> static QJsonObject tree(const T& value)
    {
        if constexpr (JsonMemberWritable<T>) {
            JsonWriter writer;
            value.writeJson(writer);
            return writer.take();
        } else {
            return value.toJson();
        }
    }

private:
    // In one pass, in order, straight into the one buffer: writing parts apart on other
    // threads and copying them in after cost more processor time and memory than it saved.
    template <JsonWritable T> static void writeElements(JsonTextWriter& text, const QList<T>& values)
    {
        for (const T& value : values)
            write(text, value);
    }

    template <typename E> static void writeEnum(JsonTextWriter& text, E value)
    {
        for (const auto& entry : enumCases<E>()) {
            if (entry.value == value) {
                text.utf8Value(entry.name);
                return;
            }
        }
        text.utf8Value({});
    }

    void setTree(QAnyStringView key, const QJsonValue& value);

    JsonTextWriter* m_text = nullptr;
    QJsonObject m_object;
};

// A record's members as a tree: the body of a record's toJson().
template <JsonMemberWritable T> QJsonObject jsonObjectOf(const T& value) { return JsonWriter::tree(value); }

// A record as a whole document: pretty-printed, keys sorted, ending in a newline.
// `expectedBytes` and `reuse` as for JsonTextWriter.
template <JsonWritable T>
QByteArray jsonDocumentText(const T& value, qsizetype expectedBytes = 0, QByteArray reuse = {})
{
    JsonTextWriter text(expectedBytes, std::move(reuse));
    JsonWriter::write(text, value);
    return text.takeDocument();
}

} // namespace velotrine
