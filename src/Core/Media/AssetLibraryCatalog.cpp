#include "Core/Media/AssetLibraryCatalog.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonTextWriter.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/ParsedJson.h"
#include "Core/Utilities/Uuid.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace velotrine::AssetLibraryCatalog {

QList<AssetLibraryItem> decode(const QByteArray& text)
{
    if (ParsedJson::parse(text)->rootIsObject())
        throw JsonError(JsonError::Kind::typeMismatch, QString(),
            QStringLiteral("Expected to decode Array but found a dictionary instead."));
    // The records are read from one object holding the array, so the strict list reader
    // does the work; the text was checked above to be exactly one array.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 12 + 64); // the parser's padding, so it need not copy
    wrapped.append("{\"items\":");
    wrapped.append(text);
    wrapped.append('}');
    const JsonReader root = JsonReader::rootOf(ParsedJson::parse(wrapped));
    return root.requireList<AssetLibraryItem>("items");
}

QByteArray encode(const QList<AssetLibraryItem>& items)
{
    JsonTextWriter text;
    text.beginArray();
    for (const AssetLibraryItem& item : items)
        JsonWriter::write(text, item);
    text.endArray();
    return text.takeDocument();
}

void sortNewestFirst(QList<AssetLibraryItem>& items)
{
    std::stable_sort(items.begin(), items.end(),
        [](const AssetLibraryItem& a, const AssetLibraryItem& b) { return a.createdAt > b.createdAt; });
}

QString sanitizedFileBase(const QString& displayName)
{
    const QString trimmed = displayName.trimmed();
    QString replaced;
    replaced.reserve(trimmed.size());
    for (char32_t code : trimmed.toUcs4()) {
        if (code == U' ')
            replaced.append(u'-');
        else if (code == U'-' || code == U'_' || QChar::isLetterOrNumber(code) || QChar::isMark(code))
            replaced.append(QString::fromUcs4(&code, 1));
        else
            replaced.append(u'-');
    }
    QString folded;
    folded.reserve(replaced.size());
    for (qsizetype i = 0; i < replaced.size(); ++i) {
        if (replaced.at(i) == u'-' && i + 1 < replaced.size() && replaced.at(i + 1) == u'-') {
            folded.append(u'-');
            ++i;
        } else {
            folded.append(replaced.at(i));
        }
    }
    const QList<uint> codes = folded.toUcs4();
    QString base
        = codes.size() > 48 ? QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), 48) : folded;
    if (base.isEmpty())
        base = QStringLiteral("generated-") + uuidString(makeUuid()).left(8);
    return base;
}

QString uniqueGeneratedName(const QString& base, const QString& extension, const QString& folder)
{
    QString cleaned = extension;
    while (cleaned.startsWith(u'.'))
        cleaned.remove(0, 1);
    while (cleaned.endsWith(u'.'))
        cleaned.chop(1);
    cleaned = cleaned.toLower();
    const QDir dir(folder);
    QString candidate = base + u'.' + cleaned;
    for (int counter = 2; QFileInfo::exists(dir.filePath(candidate)); ++counter)
        candidate = base + u'-' + QString::number(counter) + u'.' + cleaned;
    return candidate;
}

} // namespace velotrine::AssetLibraryCatalog
