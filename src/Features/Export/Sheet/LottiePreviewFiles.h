#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velotrine {

// The pages and support files the export's graphics preview shows a file through, written
// next to the export (hidden names, overwritten by the next preview in the folder, never
// removed). Plain file work, no web engine: any thread, though the preview calls it on the
// main thread. Every file is written atomically.
namespace LottiePreviewFiles {

inline constexpr char kStillPageName[] = ".zephyrcut-still-preview.html";
inline constexpr char kAssetsFolderName[] = ".zephyrcut-lottie-assets";
inline constexpr char kPreviewJsonName[] = ".zephyrcut-lottie-preview.json";
inline constexpr char kPlayerName[] = ".zephyrcut-lottie.min.js";
inline constexpr char kLottiePageName[] = ".zephyrcut-lottie-preview.html";
// The lottie-web player the build embeds, when it does.
inline constexpr char kPlayerResource[] = ":/lottie/lottie.min.js";

struct Prepared {
    QString html; // the page's file
    QString root; // the folder the page may read
};

// The player page of a Lottie file: its pictures moved out into the assets folder (made
// afresh; a link in its place is removed as a link, and nothing is followed through one),
// the rest of the document embedded in the page as a script literal, the player copied
// beside it. Throws VelotrineError::exportFailed for a file that does not read or parse
// ("Lottie JSON could not be read: ..."), for "Lottie JSON was not an object.", and for a
// file that cannot be written (VelotrineError::diskFull for a full disk).
Prepared prepareLottiePreview(const QString& path);

// Writes the image page of `path` (an img of the file, which browsers show with its SMIL and
// CSS animation and whose scripts they never run) into its folder; nothing on failure. The
// page's file.
QString writeImagePage(const QString& path);

// The page texts.
QByteArray imagePage(const QString& fileName);
QString errorPage(const QString& message); // "Load failed: " and the message, shown literally
QByteArray lottiePage(const QByteArray& documentLiteral, bool withPlayer);

// A JavaScript string literal of UTF-8 text that can stand in a script element: quoted, with
// "<", ">" and "&" as \u003C, \u003E and \u0026, U+2028 and U+2029 and control characters
// as \u escapes. (QJsonDocument writes no bare string, and its escaping leaves "</script>".)
QByteArray javaScriptStringLiteral(QByteArrayView utf8);

// Removes a folder's entries without following links: a link is removed as a link, a real
// folder emptied and removed. False when anything stays.
bool removeWithoutFollowingLinks(const QString& path);

} // namespace LottiePreviewFiles

} // namespace velotrine
