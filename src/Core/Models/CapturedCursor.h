#pragma once

// One captured pointer image of a recording. Events refer to it by `id`; the track keeps one
// entry per distinct image. The platform grabs the pixels (Platform/Capture/X11/
// X11CursorImage.h); the rules that turn pixels into this record live here, display-free.

#include <QByteArray>
#include <QJsonObject>
#include <QPointF>
#include <QString>

#include <optional>

class QImage;

namespace velotrine {

class JsonReader;
class JsonWriter;

// JSON: all four keys required; `png` is a Base64 string (invalid Base64 fails).
struct CapturedCursor {
    QString id; // content id of the PNG and hot spot, see capturedCursorID
    QByteArray png; // the pointer image as PNG
    double hotSpotX = 0; // fraction of the image width, 0…1
    double hotSpotY = 0; // fraction of the image height, 0…1

    static CapturedCursor fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const CapturedCursor&) const = default;
};

size_t qHash(const CapturedCursor& cursor, size_t seed = 0);

// FNV-1a-64 over the PNG bytes, then the raw bit patterns of hotSpotX and hotSpotY folded in
// as whole words; lower-case hexadecimal without leading zeros. Equal images with equal hot
// spots always get equal ids, also across runs and machines.
QString capturedCursorID(const QByteArray& png, double hotSpotX, double hotSpotY);

// Builds the record from a pointer image and its hot spot in image pixels. Nothing when the
// image is not wider and taller than 1 pixel, cannot be encoded as PNG, or encodes to 32 bytes
// or fewer. The hot spot is divided by the image size (each divisor at least 1) and clamped
// to 0…1. Pure; any thread.
std::optional<CapturedCursor> makeCapturedCursor(const QImage& image, QPointF hotSpotPixels);

} // namespace velotrine
