#include "Features/Library/AssetLibraryFilter.h"

namespace velotrine {

const AssetLibraryFilterRow& assetLibraryFilterRow(AssetLibraryFilter filter)
{
    for (const AssetLibraryFilterRow& row : kAssetLibraryFilters) {
        if (row.filter == filter)
            return row;
    }
    return kAssetLibraryFilters[0];
}

std::optional<AssetLibraryFilter> assetLibraryFilterFromRawValue(const QString& text)
{
    for (const AssetLibraryFilterRow& row : kAssetLibraryFilters) {
        if (text == QLatin1String(row.rawValue))
            return row.filter;
    }
    return std::nullopt;
}

} // namespace velotrine
