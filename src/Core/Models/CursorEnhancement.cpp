#include "Core/Models/CursorEnhancement.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

namespace velotrine {

namespace {

struct LookTraits {
    CursorLook look;
    const char* displayName;
    CursorLook whileDragging;
};

// In the enumeration's order, so the row of a look is its index.
constexpr LookTraits kLookTraits[] = {
    { CursorLook::pointer, "Pointer", CursorLook::dragDark },
    { CursorLook::macCursor, "Outline", CursorLook::dragDark },
    { CursorLook::windows, "Windows", CursorLook::dragLight },
    { CursorLook::handPointer, "Hand", CursorLook::dragLight },
    { CursorLook::handPixel, "Pixel Hand", CursorLook::dragPixel },
    { CursorLook::brandPointer1, "Brand 1", CursorLook::brandHand },
    { CursorLook::brandPointer2, "Brand 2", CursorLook::brandHand },
    { CursorLook::brandPointer3, "Brand 3", CursorLook::brandHand },
    { CursorLook::brandHand, "Brand Hand", CursorLook::brandHand },
    { CursorLook::zephyrcut, "Zephyrcut", CursorLook::zephyrcut },
    { CursorLook::ring, "Ring", CursorLook::ring },
    { CursorLook::system, "System", CursorLook::system },
    { CursorLook::dragDark, "Grab", CursorLook::dragDark },
    { CursorLook::dragLight, "Grab Light", CursorLook::dragLight },
    { CursorLook::dragPixel, "Pixel Grab", CursorLook::dragPixel },
    { CursorLook::drag3d, "3D Grab", CursorLook::drag3d },
    { CursorLook::white, "White", CursorLook::dragDark },
    { CursorLook::black, "Black", CursorLook::dragDark },
    { CursorLook::pixel, "Pixel", CursorLook::dragPixel },
    { CursorLook::hand, "Hand", CursorLook::dragLight },
    { CursorLook::hand3d, "Hand 3D", CursorLook::drag3d },
    { CursorLook::custom, "Custom", CursorLook::custom },
    { CursorLook::triangle, "Pointer", CursorLook::dragDark },
};

static_assert(std::size(kLookTraits) == std::size(EnumNames<CursorLook>::cases));

const LookTraits& traits(CursorLook look) { return kLookTraits[static_cast<int>(look)]; }

} // namespace

const QList<CursorLook>& selectableCursorLooks()
{
    using enum CursorLook;
    static const QList<CursorLook> looks { system, pointer, macCursor, windows, handPointer, handPixel, hand3d,
        brandPointer1, brandPointer2, brandPointer3, zephyrcut, ring, custom };
    return looks;
}

QString cursorLookDisplayName(CursorLook look) { return QString::fromUtf8(traits(look).displayName); }

CursorLook lookWhileDragging(CursorLook look) { return traits(look).whileDragging; }

CursorLook currentCursorLook(CursorLook stored)
{
    switch (stored) {
    case CursorLook::white:
        return CursorLook::macCursor;
    case CursorLook::black:
    case CursorLook::triangle:
        return CursorLook::pointer;
    case CursorLook::pixel:
        return CursorLook::handPixel;
    case CursorLook::hand:
        return CursorLook::handPointer;
    default:
        return stored;
    }
}

CursorEnhancement CursorEnhancement::fromJson(const JsonReader& reader)
{
    const CursorEnhancement defaults;
    CursorEnhancement value;
    value.scale = reader.doubleOr("scale", defaults.scale);
    value.smoothing = reader.doubleOr("smoothing", defaults.smoothing);
    value.clickRingEnabled = reader.boolOr("clickRingEnabled", defaults.clickRingEnabled);
    value.clickHighlightEnabled = reader.boolOr("clickHighlightEnabled", defaults.clickHighlightEnabled);
    value.clickHighlightColorHex = reader.stringOr("clickHighlightColorHex", defaults.clickHighlightColorHex);
    value.hideWhenInactive = reader.boolOr("hideWhenInactive", defaults.hideWhenInactive);
    value.idleHideAfter = reader.doubleOr("idleHideAfter", defaults.idleHideAfter);
    value.hideOnScroll = reader.boolOr("hideOnScroll", defaults.hideOnScroll);
    value.scrollHideAfter = reader.doubleOr("scrollHideAfter", defaults.scrollHideAfter);
    value.visible = reader.boolOr("visible", defaults.visible);
    // Stored projects without a look predate the captured-cursor look: they drew the pointer.
    value.look = currentCursorLook(reader.enumOr("look", CursorLook::pointer));
    value.customCursorPath = reader.optionalString("customCursorPath");
    return value;
}

void CursorEnhancement::writeJson(JsonWriter& writer) const
{
    writer.set("clickHighlightColorHex", clickHighlightColorHex);
    writer.set("clickHighlightEnabled", clickHighlightEnabled);
    writer.set("clickRingEnabled", clickRingEnabled);
    writer.setOptional("customCursorPath", customCursorPath);
    writer.set("hideOnScroll", hideOnScroll);
    writer.set("hideWhenInactive", hideWhenInactive);
    writer.set("idleHideAfter", idleHideAfter);
    writer.set("look", look);
    writer.set("scale", scale);
    writer.set("scrollHideAfter", scrollHideAfter);
    writer.set("smoothing", smoothing);
    writer.set("visible", visible);
}

QJsonObject CursorEnhancement::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const CursorEnhancement& value, size_t seed)
{
    return qHashMulti(seed, value.scale, value.smoothing, value.clickRingEnabled, value.clickHighlightEnabled,
        value.clickHighlightColorHex, value.hideWhenInactive, value.idleHideAfter, value.hideOnScroll,
        value.scrollHideAfter, value.visible, enumName(value.look), value.customCursorPath.has_value(),
        value.customCursorPath.value_or(QString()));
}

} // namespace velotrine
