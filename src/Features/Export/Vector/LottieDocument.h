#pragma once

#include "Core/Export/ExportMotionSampling.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Utilities/JsonTextWriter.h"
#include "Features/Export/Vector/VectorExportScene.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

namespace velotrine::LottieExportService {

using ExportMotionSampling::PoseSample;

// One Lottie export's fixed values and its two outputs, the "assets" and "layers" arrays:
// each picture's asset goes to `writeAsset` as it is made (the document's first key, so it goes
// straight to the file), and the layers, which hold no picture, join the document's other keys
// at its end. W x H, S and L are the scene's canvas, start and duration; fr the frame rate
// (12...60). Export thread only.
struct LottieDocument {
    VectorExportScene& scene;
    double fr = 30;
    double originX = 0;
    double originY = 0;
    // An asset's JSON object (compact, keys sorted), in order.
    std::function<void(const QByteArray&)> writeAsset;
    JsonTextWriter& layers;
    int assetCounter = 0; // the last asset's number; the first is "image_1"
    int layerIndex = 0; // the next layer's index ("ind" is one more)

    double W() const { return scene.canvasW; }
    double H() const { return scene.canvasH; }

    // Writes the asset of a picture's base64 PNG: {"e":1,"h","id","p","u":"","w"}; its id.
    QString addAsset(const QByteArray& base64Png, QSize pixelSize);
    // A picture as PNG base64; throws exportFailed("Could not encode Lottie image asset.").
    static QByteArray encodedPicture(const QImage& picture);

    // Composition frames: halves away from zero, kept a double.
    double frame(double seconds) const;
    double inFrame(const TimelineClip& clip) const;
    double outFrame(const TimelineClip& clip) const;
    double compositionFrames() const; // round(L x fr)
};

// The layer name a clip's label gives, else `fallback`.
QString labelOr(const TimelineClip& clip, const QString& fallback);

// A value that is not finite as 0, for the pose values the writer computes itself.
inline double finiteOr0(double value) { return std::isfinite(value) ? value : 0; }

// JSON forms of the Lottie format, written into `w`.
void numberArray(JsonTextWriter& w, std::initializer_list<double> values);
// key: {"a":0,"k":value}, the value written by `value`.
void fixedProperty(JsonTextWriter& w, const char* key, const std::function<void()>& value);
void fixedNumber(JsonTextWriter& w, const char* key, double value);
void fixedArray(JsonTextWriter& w, const char* key, std::initializer_list<double> values);
// key: {"a":1,"k":[keyframes]}: keyframe i has "t" round(t_i x fr) and "s" value(i); all but
// the last also "e" value(i + 1) and the linear "o" {"x":0,"y":0} and "i" {"x":1,"y":1}.
// `value` writes the whole "s" or "e" value (an array).
void keyframedProperty(JsonTextWriter& w, const char* key, const QList<PoseSample>& samples, double fr,
    const std::function<void(qsizetype sample)>& value);

// The clip's pose at clip-local time 0.
LayerTransform basePose(const TimelineClip& clip);

// The layer transform "ks" of a clip whose content is drawn in its local box: animated
// opacity, rotation, position and scale over more than one sample, else B's values; scale
// and anchor by the picture's pixel size when given.
void transformKS(JsonTextWriter& w, const LottieDocument& doc, const LayerTransform& base,
    const QList<PoseSample>& samples, std::optional<QSizeF> pictureSize);
// The "ks" of content already drawn in canvas pixels: only the opacity moves.
void canvasSpaceKS(JsonTextWriter& w, const LayerTransform& base, const QList<PoseSample>& samples, double fr);
// A fixed "ks": opacity, rotation, position, anchor and scale as given.
void fixedKS(JsonTextWriter& w, double opacity, double rotation, QPointF position, QPointF anchor, QPointF scale);

// One layer object with its keys in sorted order, so the writer never copies it to sort it:
// "ao" 0, "bm" 0, "ddd" 0, "ind" (index + 1), "ip", "ks" (written by `ks`), "nm", "op", what
// `content` writes ("refId" or "shapes"), "sr" 1, "st" (= ip) and "ty".
void writeLayer(JsonTextWriter& w, int index, int type, const QString& name, double in, double out,
    const std::function<void()>& ks, const std::function<void()>& content);

// Geometry (pixels, percent) to a thousandth: finer than any reader draws, and a fraction of
// the shortest text of an arbitrary double. Not finite stays as it is.
inline double geometry(double value) { return std::isfinite(value) ? std::round(value * 1000) / 1000 : value; }

} // namespace velotrine::LottieExportService
