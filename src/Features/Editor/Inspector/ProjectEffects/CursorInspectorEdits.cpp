#include "Features/Editor/Inspector/ProjectEffects/CursorInspectorEdits.h"

#include <QFileInfo>

namespace velotrine::CursorInspectorEdits {

QString chipToolTip(CursorLook look)
{
    if (look == CursorLook::system)
        return QStringLiteral("The cursor your computer showed, including custom website pointers.");
    return cursorLookDisplayName(look);
}

bool isChipSelected(CursorLook chip, CursorLook stored) { return currentCursorLook(chip) == currentCursorLook(stored); }

ChipClick chipClick(const CursorEnhancement& cursor, CursorLook chip, bool hasPackage)
{
    if (chip != CursorLook::custom || (cursor.customCursorPath && !cursor.customCursorPath->isEmpty()))
        return ChipClick::report;
    return hasPackage ? ChipClick::chooseImage : ChipClick::nothing;
}

CursorEnhancement withVisible(CursorEnhancement cursor, bool visible)
{
    cursor.visible = visible;
    return cursor;
}

CursorEnhancement withLook(CursorEnhancement cursor, CursorLook look)
{
    cursor.look = look;
    return cursor;
}

CursorEnhancement withCustomImage(CursorEnhancement cursor, const QString& relativePath)
{
    cursor.look = CursorLook::custom;
    cursor.customCursorPath = relativePath;
    return cursor;
}

CursorEnhancement withScale(CursorEnhancement cursor, double scale)
{
    cursor.scale = scale;
    return cursor;
}

CursorEnhancement withClickHighlight(CursorEnhancement cursor, bool on)
{
    cursor.clickHighlightEnabled = on;
    return cursor;
}

CursorEnhancement withClickRing(CursorEnhancement cursor, bool on)
{
    cursor.clickRingEnabled = on;
    return cursor;
}

CursorEnhancement withHighlightColor(CursorEnhancement cursor, const QString& hex)
{
    cursor.clickHighlightColorHex = hex;
    return cursor;
}

CursorEnhancement withAutoHide(CursorEnhancement cursor, bool on)
{
    cursor.hideWhenInactive = on;
    cursor.hideOnScroll = on;
    return cursor;
}

CursorEnhancement withHideAfter(CursorEnhancement cursor, double seconds)
{
    cursor.idleHideAfter = seconds;
    cursor.scrollHideAfter = seconds;
    return cursor;
}

bool showsCustomImageRow(const CursorEnhancement& cursor) { return cursor.look == CursorLook::custom; }

bool showsHighlightColor(const CursorEnhancement& cursor)
{
    return cursor.clickHighlightEnabled || cursor.clickRingEnabled;
}

bool autoHideShownOn(const CursorEnhancement& cursor) { return cursor.hideWhenInactive || cursor.hideOnScroll; }

const QStringList& highlightSwatches()
{
    static const QStringList swatches { QStringLiteral("#0A84FF"), QStringLiteral("#30D158"), QStringLiteral("#FF9F0A"),
        QStringLiteral("#FF453A"), QStringLiteral("#BF5AF2"), QStringLiteral("#FFFFFF") };
    return swatches;
}

bool isSwatchSelected(const QString& swatch, const QString& stored) { return swatch.toUpper() == stored.toUpper(); }

QString customImageName(const CursorEnhancement& cursor)
{
    if (!cursor.customCursorPath || cursor.customCursorPath->isEmpty())
        return QStringLiteral("No image");
    return QFileInfo(*cursor.customCursorPath).fileName();
}

QString chooserTitle() { return QStringLiteral("Choose Cursor Image"); }

QString chooserPrompt() { return QStringLiteral("Use Image"); }

QStringList chooserSuffixes()
{
    return { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("gif"), QStringLiteral("bmp"),
        QStringLiteral("heic"), QStringLiteral("heif") };
}

} // namespace velotrine::CursorInspectorEdits
