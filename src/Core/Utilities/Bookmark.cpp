#include "Core/Utilities/Bookmark.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace velotrine {

std::optional<QByteArray> makeBookmark(const QString& absolutePath)
{
    if (absolutePath.isEmpty() || !QDir::isAbsolutePath(absolutePath) || absolutePath.contains(QChar(0)))
        return std::nullopt;
    return QDir::cleanPath(absolutePath).toUtf8();
}

std::optional<ResolvedBookmark> resolveBookmark(const QByteArray& data)
{
    if (data.isEmpty() || data.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = decoder.decode(data);
    if (decoder.hasError() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    return ResolvedBookmark { clean, !QFileInfo::exists(clean) };
}

} // namespace velotrine
