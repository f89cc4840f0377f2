#pragma once

#include "Core/Media/AssetLibraryItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velotrine {

// The text of catalog.json and the names of the library's files. Pure; any thread.
namespace AssetLibraryCatalog {

// A top-level array of entries; any defect throws JsonError and rejects the whole file.
QList<AssetLibraryItem> decode(const QByteArray& text);
// Pretty-printed, keys sorted, in the given order.
QByteArray encode(const QList<AssetLibraryItem>& items);
// Newest createdAt first; entries of equal date keep their order.
void sortNewestFirst(QList<AssetLibraryItem>& items);

// A file base for generated audio: trimmed, every code point that is not a letter, digit or
// mark nor "-", "_" or a space replaced by "-", spaces as "-", "--" folded once left to
// right, at most 48 code points; "generated-" and eight hex digits of a new UUID when blank.
QString sanitizedFileBase(const QString& displayName);
// "base.ext" (the extension without outer dots, lower-cased), else "base-2.ext", "base-3.ext"…
// whichever is free in `folder`.
QString uniqueGeneratedName(const QString& base, const QString& extension, const QString& folder);

} // namespace AssetLibraryCatalog

} // namespace velotrine
