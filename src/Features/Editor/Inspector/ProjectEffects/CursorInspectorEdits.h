#pragma once

#include "Core/Models/CursorEnhancement.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velotrine {

// The cursor inspector's writes and the values it shows: each write takes the settings as
// the host last gave them and returns the whole edited copy with only that control's fields
// changed (`smoothing` always carried through). Nothing clamps. Pure; main thread or any.
namespace CursorInspectorEdits {

QString chipToolTip(CursorLook look);
// A chip is selected when its look and the stored one are the same after older looks are
// read as their current ones.
bool isChipSelected(CursorLook chip, CursorLook stored);

// What a click on a chip does: report the look, or (the custom look without a stored image)
// open the image chooser, which needs a package.
enum class ChipClick { report, chooseImage, nothing };
ChipClick chipClick(const CursorEnhancement& cursor, CursorLook chip, bool hasPackage);

CursorEnhancement withVisible(CursorEnhancement cursor, bool visible);
CursorEnhancement withLook(CursorEnhancement cursor, CursorLook look);
// An imported image: the custom look with the package-relative path of the copy.
CursorEnhancement withCustomImage(CursorEnhancement cursor, const QString& relativePath);
CursorEnhancement withScale(CursorEnhancement cursor, double scale);
CursorEnhancement withClickHighlight(CursorEnhancement cursor, bool on);
CursorEnhancement withClickRing(CursorEnhancement cursor, bool on);
CursorEnhancement withHighlightColor(CursorEnhancement cursor, const QString& hex);
// Both hide flags, and both delays, move together.
CursorEnhancement withAutoHide(CursorEnhancement cursor, bool on);
CursorEnhancement withHideAfter(CursorEnhancement cursor, double seconds);

bool showsCustomImageRow(const CursorEnhancement& cursor);
bool showsHighlightColor(const CursorEnhancement& cursor);
bool autoHideShownOn(const CursorEnhancement& cursor);

// The highlight swatches as listed; a stored colour selects one by its upper-case form.
const QStringList& highlightSwatches();
bool isSwatchSelected(const QString& swatch, const QString& stored);

// The custom image row's name: the stored file's name, or "No image".
QString customImageName(const CursorEnhancement& cursor);

// The image chooser's title, confirm button and the extensions it takes.
QString chooserTitle();
QString chooserPrompt();
QStringList chooserSuffixes();

} // namespace CursorInspectorEdits

} // namespace velotrine
