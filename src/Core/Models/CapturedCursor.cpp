#include "Core/Models/CapturedCursor.h"

#include "Core/Utilities/Fnv1a.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QBuffer>
#include <QHashFunctions>
#include <QImage>
#include <QImageWriter>

#include <algorithm>

namespace velotrine {

namespace {

constexpr qsizetype kSmallestUsablePngBytes = 33;

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return bytes;
}

double normalisedHotSpot(double pixels, int extent)
{
    return std::clamp(pixels / double(std::max(extent, 1)), 0.0, 1.0);
}

} // namespace

CapturedCursor CapturedCursor::fromJson(const JsonReader& reader)
{
    CapturedCursor cursor;
    cursor.id = reader.requireString("id");
    const auto decoded = QByteArray::fromBase64Encoding(
        reader.requireString("png").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        reader.failCorrupted("png", QStringLiteral("Encountered Data is not valid Base64."));
    cursor.png = *decoded;
    cursor.hotSpotX = reader.requireDouble("hotSpotX");
    cursor.hotSpotY = reader.requireDouble("hotSpotY");
    return cursor;
}

void CapturedCursor::writeJson(JsonWriter& writer) const
{
    writer.set("hotSpotX", hotSpotX);
    writer.set("hotSpotY", hotSpotY);
    writer.set("id", id);
    writer.set("png", QString::fromLatin1(png.toBase64()));
}

QJsonObject CapturedCursor::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const CapturedCursor& cursor, size_t seed)
{
    return qHashMulti(seed, cursor.id, cursor.png, cursor.hotSpotX, cursor.hotSpotY);
}

QString capturedCursorID(const QByteArray& png, double hotSpotX, double hotSpotY)
{
    std::uint64_t hash = fnv1a64(png);
    hash = fnv1aMixDouble(hash, hotSpotX);
    hash = fnv1aMixDouble(hash, hotSpotY);
    return QString::number(hash, 16);
}

std::optional<CapturedCursor> makeCapturedCursor(const QImage& image, QPointF hotSpotPixels)
{
    if (image.isNull() || image.width() <= 1 || image.height() <= 1)
        return std::nullopt;
    CapturedCursor cursor;
    cursor.png = encodePng(image);
    if (cursor.png.size() < kSmallestUsablePngBytes)
        return std::nullopt;
    cursor.hotSpotX = normalisedHotSpot(hotSpotPixels.x(), image.width());
    cursor.hotSpotY = normalisedHotSpot(hotSpotPixels.y(), image.height());
    cursor.id = capturedCursorID(cursor.png, cursor.hotSpotX, cursor.hotSpotY);
    return cursor;
}

} // namespace velotrine
