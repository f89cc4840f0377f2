#include "Features/Export/Sheet/PreviewRequestInterceptor.h"

#include <QDir>
#include <QFileInfo>

namespace velotrine {

bool PreviewRequestInterceptor::allows(const QUrl& url, const QString& root)
{
    if (url.scheme() == QLatin1String("data"))
        return true;
    if (!url.isLocalFile() || root.isEmpty() || !url.host().isEmpty())
        return false;
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const auto inside = [](const QString& file, const QString& folder) {
        return !folder.isEmpty() && file.startsWith(folder + u'/') && file.size() > folder.size() + 1;
    };
    // A file that exists is judged where its links lead.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        return inside(canonical, canonicalRoot);
    return inside(path, cleanRoot) || inside(path, canonicalRoot);
}

void PreviewRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!allows(info.requestUrl(), m_root))
        info.block(true);
}

} // namespace velotrine

#include "moc_PreviewRequestInterceptor.cpp"
