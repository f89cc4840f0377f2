#include "Core/Models/CanvasSettings.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Values at or below this are neutral and left out of the stored form.
constexpr double kNeutral = 0.001;

bool isWritten(double value)
{
    return value > kNeutral; // NaN is not
}

} // namespace

CanvasSettings CanvasSettings::polishedDefault() { return {}; }

CanvasSettings CanvasSettings::rawDefault()
{
    CanvasSettings canvas;
    canvas.padding = 0;
    canvas.cornerRadius = 0;
    canvas.shadowOpacity = 0;
    canvas.screenScale = 1.0;
    canvas.isPolished = false;
    canvas.backgroundKind = BackgroundKind::solid;
    canvas.backgroundColorHex = QStringLiteral("#000000");
    return canvas;
}

void CanvasSettings::syncGradientLegacyHex()
{
    const QList<CanvasGradientStop> sorted = gradientSpec.sortedStops();
    if (sorted.isEmpty())
        return;
    backgroundColorHex = sorted.front().colorHex;
    gradientEndHex = sorted.back().colorHex;
}

CanvasSettings::FitMode fitModeFromStored(const QString& stored)
{
    using enum CanvasSettings::FitMode;
    if (stored == u"cover" || stored == u"crop" || stored == u"scale" || stored == u"fill")
        return cover;
    if (stored == u"stretch")
        return fill;
    return fit; // "fit", "center" and anything unknown
}

CanvasSettings CanvasSettings::fromJson(const JsonReader& reader)
{
    const CanvasSettings d;
    CanvasSettings c;
    c.width = reader.intOr<std::int64_t>("width", d.width);
    c.height = reader.intOr<std::int64_t>("height", d.height);
    if (const auto fit = reader.optionalString("fitMode"))
        c.fitMode = fitModeFromStored(*fit);
    c.backgroundKind = reader.enumOr("backgroundKind", d.backgroundKind);
    c.backgroundColorHex = reader.stringOr("backgroundColorHex", d.backgroundColorHex);
    c.gradientEndHex = reader.stringOr("gradientEndHex", d.gradientEndHex);
    // Projects saved before gradient specs kept only the two colours.
    if (const auto spec = reader.optional<CanvasGradientSpec>("gradientSpec"))
        c.gradientSpec = *spec;
    else
        c.gradientSpec = CanvasGradientSpec::fromLegacy(c.backgroundColorHex, c.gradientEndHex);
    if (c.backgroundKind == BackgroundKind::gradient)
        c.syncGradientLegacyHex();
    c.backgroundMediaID = reader.optionalUuid("backgroundMediaID");
    c.backgroundVideoLoop = reader.boolOr("backgroundVideoLoop", d.backgroundVideoLoop);
    const double blur = reader.doubleOr("backgroundMediaBlur", 0);
    c.backgroundMediaBlur = std::isnan(blur) ? 0.0 : std::clamp(blur, 0.0, 1.0);
    c.padding = reader.doubleOr("padding", d.padding);
    c.cornerRadius = reader.doubleOr("cornerRadius", d.cornerRadius);
    c.backgroundCornerRadius = reader.doubleOr("backgroundCornerRadius", d.backgroundCornerRadius);
    c.shadowOpacity = reader.doubleOr("shadowOpacity", d.shadowOpacity);
    c.shadowRadius = reader.doubleOr("shadowRadius", d.shadowRadius);
    c.shadowY = reader.doubleOr("shadowY", d.shadowY);
    c.screenScale = reader.doubleOr("screenScale", d.screenScale);
    c.alignmentX = reader.doubleOr("alignmentX", d.alignmentX);
    c.alignmentY = reader.doubleOr("alignmentY", d.alignmentY);
    c.isPolished = reader.boolOr("isPolished", d.isPolished);
    c.cropLeft = reader.doubleOr("cropLeft", d.cropLeft);
    c.cropRight = reader.doubleOr("cropRight", d.cropRight);
    c.cropTop = reader.doubleOr("cropTop", d.cropTop);
    c.cropBottom = reader.doubleOr("cropBottom", d.cropBottom);
    c.guides = reader.listOr<CanvasGuide>("guides");
    c.showGuides = reader.boolOr("showGuides", d.showGuides);
    c.showRulers = reader.boolOr("showRulers", d.showRulers);
    c.snapToGuides = reader.boolOr("snapToGuides", d.snapToGuides);
    c.snapThreshold = reader.doubleOr("snapThreshold", d.snapThreshold);
    c.clipContent = reader.boolOr("clipContent", d.clipContent);
    return c;
}

void CanvasSettings::writeJson(JsonWriter& writer) const
{
    writer.set("alignmentX", alignmentX);
    writer.set("alignmentY", alignmentY);
    writer.set("backgroundColorHex", backgroundColorHex);
    if (isWritten(backgroundCornerRadius))
        writer.set("backgroundCornerRadius", backgroundCornerRadius);
    writer.set("backgroundKind", backgroundKind);
    if (isWritten(backgroundMediaBlur))
        writer.set("backgroundMediaBlur", backgroundMediaBlur);
    writer.setOptional("backgroundMediaID", backgroundMediaID);
    writer.set("backgroundVideoLoop", backgroundVideoLoop);
    writer.set("clipContent", clipContent);
    writer.set("cornerRadius", cornerRadius);
    writer.set("cropBottom", cropBottom);
    writer.set("cropLeft", cropLeft);
    writer.set("cropRight", cropRight);
    writer.set("cropTop", cropTop);
    writer.set("fitMode", fitMode);
    writer.set("gradientEndHex", gradientEndHex);
    writer.set("gradientSpec", gradientSpec);
    writer.set("guides", guides);
    writer.set("height", height);
    writer.set("isPolished", isPolished);
    writer.set("padding", padding);
    writer.set("screenScale", screenScale);
    writer.set("shadowOpacity", shadowOpacity);
    writer.set("shadowRadius", shadowRadius);
    writer.set("shadowY", shadowY);
    writer.set("showGuides", showGuides);
    writer.set("showRulers", showRulers);
    writer.set("snapThreshold", snapThreshold);
    writer.set("snapToGuides", snapToGuides);
    writer.set("width", width);
}

QJsonObject CanvasSettings::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const CanvasSettings& c, size_t seed)
{
    seed = qHashMulti(seed, c.width, c.height, enumName(c.fitMode), enumName(c.backgroundKind), c.backgroundColorHex,
        c.gradientEndHex, c.gradientSpec, c.backgroundMediaID.has_value(), c.backgroundMediaID.value_or(QUuid()),
        c.backgroundVideoLoop, c.backgroundMediaBlur);
    seed = qHashMulti(seed, c.padding, c.cornerRadius, c.backgroundCornerRadius, c.shadowOpacity, c.shadowRadius,
        c.shadowY, c.screenScale, c.alignmentX, c.alignmentY, c.isPolished);
    seed = qHashMulti(seed, c.cropLeft, c.cropRight, c.cropTop, c.cropBottom);
    for (const CanvasGuide& guide : c.guides)
        seed = qHash(guide, seed);
    return qHashMulti(seed, c.showGuides, c.showRulers, c.snapToGuides, c.snapThreshold, c.clipContent);
}

} // namespace velotrine
