#include "App/VelotrineApplication.h"
#include "Features/Export/Sheet/ExportGraphicsPreview.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // Qt WebEngine (the export's graphics preview) shares OpenGL contexts, set before the
    // application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    velotrine::ExportGraphicsPreview::install();
    return velotrine::runVelotrineApplication(argc, argv);
}
