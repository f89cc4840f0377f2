#include "Core/Utilities/JsonWriter.h"

namespace velotrine {

void JsonWriter::set(QAnyStringView key, const QStringList& values)
{
    if (!m_text) {
        m_object.insert(key.toString(), QJsonArray::fromStringList(values));
        return;
    }
    m_text->key(key);
    m_text->beginArray();
    for (const QString& value : values)
        m_text->value(QStringView(value));
    m_text->endArray();
}

void JsonWriter::set(QAnyStringView key, const QList<double>& values)
{
    if (!m_text) {
        QJsonArray array;
        for (double value : values)
            array.append(value);
        m_object.insert(key.toString(), array);
        return;
    }
    m_text->key(key);
    m_text->beginArray();
    for (double value : values)
        m_text->value(value);
    m_text->endArray();
}

void JsonWriter::set(QAnyStringView key, const QList<QUuid>& values)
{
    if (!m_text) {
        QJsonArray array;
        for (const QUuid& value : values)
            array.append(uuidString(value));
        m_object.insert(key.toString(), array);
        return;
    }
    m_text->key(key);
    m_text->beginArray();
    for (const QUuid& value : values)
        m_text->uuidValue(value);
    m_text->endArray();
}

void JsonWriter::setTree(QAnyStringView key, const QJsonValue& value)
{
    if (m_text) {
        if (value.isUndefined())
            return; // as a tree's insert takes nothing for it
        m_text->key(key);
        m_text->value(value);
    } else {
        m_object.insert(key.toString(), value);
    }
}

} // namespace velotrine
