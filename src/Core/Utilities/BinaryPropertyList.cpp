#include "Core/Utilities/BinaryPropertyList.h"

#include <QXmlStreamReader>

#include <bit>
#include <cmath>
#include <cstring>

namespace velotrine::BinaryPropertyList {

namespace {

constexpr qsizetype kTrailerSize = 32;
constexpr char kHeader[] = "bplist00";

void appendBigEndian(QByteArray& out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

int widthFor(quint64 largest)
{
    if (largest <= 0xFF)
        return 1;
    if (largest <= 0xFFFF)
        return 2;
    if (largest <= 0xFFFFFFFFull)
        return 4;
    return 8;
}

void appendMarker(QByteArray& out, quint8 kind, quint64 count)
{
    if (count < 15) {
        out.append(char(kind | count));
        return;
    }
    out.append(char(kind | 0x0F));
    const int width = widthFor(count);
    out.append(char(0x10 | std::countr_zero(unsigned(width))));
    appendBigEndian(out, count, width);
}

QByteArray stringObject(const QString& text)
{
    QByteArray out;
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        appendMarker(out, 0x50, quint64(text.size()));
        out.append(text.toLatin1());
    } else {
        appendMarker(out, 0x60, quint64(text.size()));
        for (QChar c : text)
            appendBigEndian(out, c.unicode(), 2);
    }
    return out;
}

QByteArray doubleObject(double value)
{
    QByteArray out(1, char(0x23));
    appendBigEndian(out, std::bit_cast<quint64>(value), 8);
    return out;
}

QByteArray floatObject(float value)
{
    QByteArray out(1, char(0x22));
    appendBigEndian(out, std::bit_cast<quint32>(value), 4);
    return out;
}

// Reads a binary file; every access is checked against `m_limit` (the start of the trailer).
class BinaryReader {
public:
    explicit BinaryReader(const QByteArray& data)
        : m_data(data)
    {
    }

    std::optional<std::map<QString, ReadValue>> read()
    {
        const qsizetype size = m_data.size();
        if (size < qsizetype(sizeof kHeader - 1) + kTrailerSize || !m_data.startsWith(kHeader))
            return std::nullopt;
        m_limit = size - kTrailerSize;
        const qsizetype trailer = m_limit;
        m_offsetWidth = quint8(m_data[trailer + 6]);
        m_refWidth = quint8(m_data[trailer + 7]);
        quint64 objectCount = 0, top = 0, tableOffset = 0;
        if (!validWidth(m_offsetWidth) || !validWidth(m_refWidth) || !number(trailer + 8, 8, objectCount)
            || !number(trailer + 16, 8, top) || !number(trailer + 24, 8, tableOffset))
            return std::nullopt;
        if (objectCount == 0 || top >= objectCount || tableOffset < 8 || tableOffset > quint64(m_limit)
            || objectCount > quint64(m_limit - qsizetype(tableOffset)) / m_offsetWidth)
            return std::nullopt;
        m_objectCount = objectCount;
        m_tableOffset = qsizetype(tableOffset);
        return dictionary(top);
    }

private:
    static bool validWidth(int width) { return width == 1 || width == 2 || width == 4 || width == 8; }

    bool number(qsizetype at, int width, quint64& out) const
    {
        if (at < 0 || width < 1 || width > 8 || at > m_data.size() - width)
            return false;
        out = 0;
        for (int i = 0; i < width; ++i)
            out = (out << 8) | quint8(m_data[at + i]);
        return true;
    }

    // Where object `index` starts, or -1.
    qsizetype objectAt(quint64 index) const
    {
        quint64 offset = 0;
        if (index >= m_objectCount || !number(m_tableOffset + qsizetype(index) * m_offsetWidth, m_offsetWidth, offset))
            return -1;
        if (offset < 8 || offset >= quint64(m_limit))
            return -1;
        return qsizetype(offset);
    }

    // The element count after a marker at `at`; `body` is set to the first byte after it.
    bool count(qsizetype at, quint64& out, qsizetype& body) const
    {
        const quint8 low = quint8(m_data[at]) & 0x0F;
        body = at + 1;
        if (low != 0x0F) {
            out = low;
            return true;
        }
        if (body >= m_limit)
            return false;
        const quint8 marker = quint8(m_data[body]);
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return false;
        const int width = 1 << (marker & 0x0F);
        if (!number(body + 1, width, out) || body + 1 + width > m_limit)
            return false;
        body += 1 + width;
        return true;
    }

    bool fits(qsizetype body, quint64 items, int width) const
    {
        return body <= m_limit && items <= quint64(m_limit - body) / quint64(width);
    }

    std::optional<double> numberObject(quint64 index) const
    {
        const qsizetype at = objectAt(index);
        if (at < 0)
            return std::nullopt;
        const quint8 marker = quint8(m_data[at]);
        quint64 bits = 0;
        if (marker >= 0x10 && marker <= 0x13) {
            const int width = 1 << (marker & 0x0F);
            if (at + 1 + width > m_limit || !number(at + 1, width, bits))
                return std::nullopt;
            return width == 8 ? double(qint64(bits)) : double(bits);
        }
        if (marker == 0x22 && at + 5 <= m_limit && number(at + 1, 4, bits))
            return double(std::bit_cast<float>(quint32(bits)));
        if (marker == 0x23 && at + 9 <= m_limit && number(at + 1, 8, bits))
            return std::bit_cast<double>(bits);
        return std::nullopt;
    }

    std::optional<QString> stringObject(quint64 index) const
    {
        const qsizetype at = objectAt(index);
        if (at < 0)
            return std::nullopt;
        const quint8 kind = quint8(m_data[at]) & 0xF0;
        quint64 length = 0;
        qsizetype body = 0;
        if ((kind != 0x50 && kind != 0x60) || !count(at, length, body))
            return std::nullopt;
        const int unit = kind == 0x50 ? 1 : 2;
        if (!fits(body, length, unit))
            return std::nullopt;
        if (unit == 1)
            return QString::fromLatin1(m_data.constData() + body, qsizetype(length));
        QString text;
        text.reserve(qsizetype(length));
        for (quint64 i = 0; i < length; ++i) {
            quint64 code = 0;
            number(body + qsizetype(i) * 2, 2, code);
            text.append(QChar(char16_t(code)));
        }
        return text;
    }

    std::optional<ReadValue> value(quint64 index) const
    {
        const qsizetype at = objectAt(index);
        if (at < 0)
            return std::nullopt;
        const quint8 marker = quint8(m_data[at]);
        const quint8 kind = marker & 0xF0;
        ReadValue result;
        if (kind == 0x10 || kind == 0x20) {
            const auto n = numberObject(index);
            if (!n)
                return std::nullopt;
            result.number = *n;
            return result;
        }
        if (marker == 0x08 || marker == 0x09 || kind == 0x50 || kind == 0x60) {
            if (kind != 0 && !stringObject(index))
                return std::nullopt;
            result.other = true;
            return result;
        }
        if (kind != 0xA0)
            return std::nullopt;
        quint64 items = 0;
        qsizetype body = 0;
        if (!count(at, items, body) || !fits(body, items, m_refWidth))
            return std::nullopt;
        result.isList = true;
        result.numbers.reserve(qsizetype(items));
        for (quint64 i = 0; i < items; ++i) {
            quint64 ref = 0;
            number(body + qsizetype(i) * m_refWidth, m_refWidth, ref);
            const auto n = numberObject(ref);
            if (!n)
                return std::nullopt;
            result.numbers.push_back(*n);
        }
        return result;
    }

    std::optional<std::map<QString, ReadValue>> dictionary(quint64 index) const
    {
        const qsizetype at = objectAt(index);
        if (at < 0 || (quint8(m_data[at]) & 0xF0) != 0xD0)
            return std::nullopt;
        quint64 pairs = 0;
        qsizetype body = 0;
        if (!count(at, pairs, body) || pairs > quint64(m_limit) || !fits(body, pairs * 2, m_refWidth))
            return std::nullopt;
        std::map<QString, ReadValue> result;
        for (quint64 i = 0; i < pairs; ++i) {
            quint64 keyRef = 0, valueRef = 0;
            number(body + qsizetype(i) * m_refWidth, m_refWidth, keyRef);
            number(body + qsizetype(pairs + i) * m_refWidth, m_refWidth, valueRef);
            auto key = stringObject(keyRef);
            auto item = value(valueRef);
            if (!key || !item)
                return std::nullopt;
            result[*key] = std::move(*item);
        }
        return result;
    }

    const QByteArray& m_data;
    qsizetype m_limit = 0;
    qsizetype m_tableOffset = 0;
    quint64 m_objectCount = 0;
    int m_offsetWidth = 0;
    int m_refWidth = 0;
};

std::optional<double> xmlNumber(QXmlStreamReader& xml)
{
    const bool isReal = xml.name() == u"real";
    if (!isReal && xml.name() != u"integer")
        return std::nullopt;
    bool ok = false;
    const QString text = xml.readElementText().trimmed();
    const double n = isReal ? text.toDouble(&ok) : double(text.toLongLong(&ok));
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<std::map<QString, ReadValue>> readXml(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || xml.name() != u"plist" || !xml.readNextStartElement() || xml.name() != u"dict")
        return std::nullopt;
    std::map<QString, ReadValue> result;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"key")
            return std::nullopt;
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement())
            return std::nullopt;
        ReadValue item;
        if (xml.name() == u"array") {
            item.isList = true;
            while (xml.readNextStartElement()) {
                const auto n = xmlNumber(xml);
                if (!n)
                    return std::nullopt;
                item.numbers.push_back(*n);
            }
        } else if (xml.name() == u"string" || xml.name() == u"true" || xml.name() == u"false") {
            item.other = true;
            xml.skipCurrentElement();
        } else {
            const auto n = xmlNumber(xml);
            if (!n)
                return std::nullopt;
            item.number = *n;
        }
        result[key] = std::move(item);
    }
    if (xml.hasError())
        return std::nullopt;
    return result;
}

} // namespace

QByteArray write(const std::vector<std::pair<QString, WrittenValue>>& dictionary)
{
    std::vector<QByteArray> objects(1); // the dictionary, filled in last
    std::vector<quint64> keyRefs, valueRefs;
    for (const auto& [key, item] : dictionary) {
        keyRefs.push_back(objects.size());
        objects.push_back(stringObject(key));
    }
    std::vector<std::vector<quint64>> listRefs;
    for (const auto& [key, item] : dictionary) {
        valueRefs.push_back(objects.size());
        if (const auto* n = std::get_if<double>(&item)) {
            objects.push_back(doubleObject(*n));
            continue;
        }
        const auto& list = std::get<std::vector<float>>(item);
        objects.emplace_back(); // the list, filled in below
        std::vector<quint64> refs;
        for (float f : list) {
            refs.push_back(objects.size());
            objects.push_back(floatObject(f));
        }
        listRefs.push_back(std::move(refs));
    }
    const int refWidth = widthFor(objects.size());
    auto refList = [&](quint8 kind, const std::vector<quint64>& first, const std::vector<quint64>* second) {
        QByteArray out;
        appendMarker(out, kind, first.size());
        for (quint64 r : first)
            appendBigEndian(out, r, refWidth);
        if (second)
            for (quint64 r : *second)
                appendBigEndian(out, r, refWidth);
        return out;
    };
    objects[0] = refList(0xD0, keyRefs, &valueRefs);
    size_t list = 0;
    for (size_t i = 0; i < dictionary.size(); ++i)
        if (std::holds_alternative<std::vector<float>>(dictionary[i].second))
            objects[valueRefs[i]] = refList(0xA0, listRefs[list++], nullptr);

    QByteArray out(kHeader);
    std::vector<quint64> offsets;
    offsets.reserve(objects.size());
    for (const QByteArray& object : objects) {
        offsets.push_back(quint64(out.size()));
        out.append(object);
    }
    const quint64 tableOffset = quint64(out.size());
    const int offsetWidth = widthFor(tableOffset);
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, offsetWidth);
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetWidth));
    out.append(char(refWidth));
    appendBigEndian(out, objects.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

std::optional<std::map<QString, ReadValue>> read(const QByteArray& data)
{
    if (data.startsWith("bplist"))
        return BinaryReader(data).read();
    return readXml(data);
}

} // namespace velotrine::BinaryPropertyList
