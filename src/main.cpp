#include "App/VelotrineApplication.h"
#include "Features/Export/Sheet/ExportGraphicsPreview.h"
#include "Platform/Media/ExportHeap.h"

int main(int argc, char** argv)
{
    velotrine::ExportHeap::limitArenas();
    // Qt WebEngine (the export's graphics preview) is set up before the application object.
    velotrine::ExportGraphicsPreview::prepareEngine();
    velotrine::ExportGraphicsPreview::install();
    return velotrine::runVelotrineApplication(argc, argv);
}
