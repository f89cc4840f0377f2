#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Utilities/VelotrineError.h"

#include <QFileInfo>
#include <QSaveFile>

namespace velotrine {

namespace {

[[noreturn]] void failWrite(const QString& path, const QString& reason)
{
    throw VelotrineError::exportFailed(
        QStringLiteral("Could not write “%1”: %2.").arg(QFileInfo(path).fileName(), reason));
}

} // namespace

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failWrite(path, file.errorString());
    write(file); // an exception drops the temporary file with `file`
    if (!file.commit())
        failWrite(path, file.errorString());
}

void writeFileAtomically(const QString& path, const char* data, qint64 size)
{
    writeFileAtomically(path, [&](QIODevice& device) {
        if (device.write(data, size) != size)
            failWrite(path, device.errorString());
    });
}

} // namespace velotrine
