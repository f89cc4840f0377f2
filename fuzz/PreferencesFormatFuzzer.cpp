// The preferences file: any text reads or fails; what it reads writes a file that reads back
// to the same settings and the same text.
#include "Core/Utilities/JsonSettingsFormat.h"
#include "FuzzSupport.h"

#include <QBuffer>

using namespace velotrine;

namespace {

bool readSettings(QByteArray text, QSettings::SettingsMap& map)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return readJsonSettings(buffer, map);
}

QByteArray writeSettings(const QSettings::SettingsMap& map)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    fuzz::check(writeJsonSettings(buffer, map), "writing the settings failed");
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QSettings::SettingsMap map;
    if (!readSettings(fuzz::bytes(data, size), map))
        return 0;
    const QByteArray written = writeSettings(map);
    QSettings::SettingsMap reread;
    fuzz::check(readSettings(written, reread), "written settings do not read");
    fuzz::checkSame(written, writeSettings(reread), "written settings do not write back the same");
    return 0;
}
