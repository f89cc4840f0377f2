#include "App/VelotrineApplication.h"
#include "Features/Export/Sheet/ExportGraphicsPreview.h"

int main(int argc, char** argv)
{
    // Qt WebEngine (the export's graphics preview) is set up before the application object.
    velotrine::ExportGraphicsPreview::prepareEngine();
    velotrine::ExportGraphicsPreview::install();
    return velotrine::runVelotrineApplication(argc, argv);
}
