#include "Core/Media/AssetLibraryItem.h"

#include "Core/Utilities/IsoDate.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QStringList>

namespace velotrine {

namespace AssetLibraryCategories {

namespace {

struct Row {
    AssetLibraryCategory category;
    const char* folderName;
    const char* title;
    MediaImportService::Kind mediaKind;
};

constexpr Row kRows[] = {
    { AssetLibraryCategory::video, "Video", "Video", MediaImportService::Kind::video },
    { AssetLibraryCategory::music, "Music", "Music", MediaImportService::Kind::audio },
    { AssetLibraryCategory::sfx, "SFX", "SFX", MediaImportService::Kind::audio },
    { AssetLibraryCategory::image, "Images", "Image", MediaImportService::Kind::image },
    { AssetLibraryCategory::graphics, "Graphics", "Graphics", MediaImportService::Kind::image },
};

const Row& row(AssetLibraryCategory category)
{
    for (const Row& candidate : kRows) {
        if (candidate.category == category)
            return candidate;
    }
    return kRows[0];
}

} // namespace

QString folderName(AssetLibraryCategory category) { return QString::fromLatin1(row(category).folderName); }

QString title(AssetLibraryCategory category) { return QString::fromLatin1(row(category).title); }

MediaImportService::Kind mediaKind(AssetLibraryCategory category) { return row(category).mediaKind; }

AssetLibraryCategory inferred(
    MediaImportService::Kind kind, std::optional<AssetLibraryCategory> preferred, const QString& pathExtension)
{
    if (preferred && mediaKind(*preferred) == kind)
        return *preferred;
    switch (kind) {
    case MediaImportService::Kind::video:
        return AssetLibraryCategory::video;
    case MediaImportService::Kind::audio:
        return AssetLibraryCategory::music;
    case MediaImportService::Kind::image:
        return pathExtension.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0 ? AssetLibraryCategory::graphics
                                                                                     : AssetLibraryCategory::image;
    }
    return AssetLibraryCategory::video;
}

AssetLibraryCategory forDiskPath(const QString& relativePath, MediaImportService::Kind kind)
{
    const QStringList pieces = relativePath.split(u'/', Qt::SkipEmptyParts);
    const QString folder = pieces.size() >= 2 ? pieces.at(1) : QString();
    for (AssetLibraryCategory category : kAssetLibraryCategories) {
        if (folderName(category) == folder)
            return category;
    }
    const qsizetype dot = relativePath.lastIndexOf(u'.');
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    const QString extension = dot > slash ? relativePath.sliced(dot + 1) : QString();
    return inferred(kind, std::nullopt, extension);
}

} // namespace AssetLibraryCategories

AssetLibraryItem AssetLibraryItem::fromJson(const JsonReader& reader)
{
    AssetLibraryItem item;
    item.id = reader.requireUuid("id");
    item.displayName = reader.requireString("displayName");
    item.category = reader.requireEnum<AssetLibraryCategory>("category");
    item.relativePath = reader.requireString("relativePath");
    item.duration = reader.optional<MediaTime>("duration");
    item.width = reader.optionalInt<std::int64_t>("width");
    item.height = reader.optionalInt<std::int64_t>("height");
    item.byteCount = reader.requireInt<std::int64_t>("byteCount");
    const auto created = dateFromIsoText(reader.requireString("createdAt"));
    if (!created)
        reader.failCorrupted("createdAt", QStringLiteral("Expected date string to be ISO8601-formatted."));
    item.createdAt = *created;
    return item;
}

void AssetLibraryItem::writeJson(JsonWriter& writer) const
{
    writer.set("byteCount", byteCount);
    writer.set("category", enumName(category));
    writer.set("createdAt", isoDateText(createdAt));
    writer.set("displayName", displayName);
    writer.setOptional("duration", duration);
    writer.setOptional("height", height);
    writer.set("id", id);
    writer.set("relativePath", relativePath);
    writer.setOptional("width", width);
}

} // namespace velotrine
