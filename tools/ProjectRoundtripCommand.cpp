#include "tools/ProjectRoundtripCommand.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/JsonReader.h"
#include "tools/ToolArguments.h"

#include <QFile>

namespace velotrine::tool {

int runProjectRoundtrip(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    Q_UNUSED(out);
    if (arguments.size() != 2) {
        err << "usage: velotrine-tool project-roundtrip IN.json OUT.json\n";
        return 2;
    }
    QFile input(arguments[0]);
    if (!input.open(QIODevice::ReadOnly)) {
        err << "cannot read " << arguments[0] << ": " << input.errorString() << "\n";
        return 1;
    }
    VelotrineProject project;
    try {
        project = VelotrineProject::fromDocumentData(input.readAll());
    } catch (const JsonError& error) {
        err << "cannot decode " << arguments[0] << ": " << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }

    return writeProjectDocument(project, arguments[1], err) ? 0 : 1;
}

} // namespace velotrine::tool
