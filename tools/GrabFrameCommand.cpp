#include "tools/GrabFrameCommand.h"

#include "App/UserErrorText.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/VideoFrameGrabbing.h"

#include <QFileInfo>

namespace velotrine::tool {

int runGrabFrame(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const char* usage
        = "usage: velotrine-tool grab-frame FILE SECONDS OUT.png [--max-pixel N] [--reader] [--filmstrip]\n";
    if (arguments.size() < 3) {
        err << usage;
        return 2;
    }
    bool ok = false;
    const double seconds = arguments[1].toDouble(&ok);
    if (!ok) {
        err << "not a time: " << arguments[1] << "\n";
        return 2;
    }
    double maxPixel = 96;
    bool reader = false;
    bool filmstrip = false;
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        if (arguments[i] == u"--reader") {
            reader = true;
        } else if (arguments[i] == u"--filmstrip") {
            filmstrip = true;
        } else if (arguments[i] == u"--max-pixel" && i + 1 < arguments.size()) {
            maxPixel = arguments[++i].toDouble(&ok);
            if (!ok || maxPixel < 1) {
                err << "not a pixel size: " << arguments[i] << "\n";
                return 2;
            }
        } else {
            err << usage;
            return 2;
        }
    }
    QImage image;
    try {
        if (filmstrip) {
            const auto frames = VideoFrameGrabbing::grabFrames(arguments[0], { seconds }, maxPixel);
            if (frames.empty()) {
                err << "no frame at " << arguments[1] << " s\n";
                return 1;
            }
            image = frames.begin()->second;
        } else if (reader) {
            image = VideoFrameGrabbing::grabWithReader(arguments[0], seconds, maxPixel);
        } else {
            image = VideoFrameGrabbing::grabWithGenerator(arguments[0], seconds, maxPixel);
        }
    } catch (const VelotrineError& error) {
        // A file that is there but cannot be decoded is not missing: its own reason is shown.
        const bool present = error.kind() == VelotrineError::Kind::missingMedia && QFileInfo(arguments[0]).isFile();
        err << (present ? error.payload() : error.errorDescription()) << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << userErrorText(error) << "\n";
        return 1;
    }
    if (!image.save(arguments[2], "PNG")) {
        err << "cannot write " << arguments[2] << "\n";
        return 1;
    }
    out << image.width() << "x" << image.height() << "\n";
    return 0;
}

} // namespace velotrine::tool
