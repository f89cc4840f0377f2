#include "Features/Export/Sheet/ExportGraphicsPreviewFactory.h"

namespace velotrine::ExportGraphicsPreviews {

namespace {

GraphicsPreviewFactory& slot()
{
    static GraphicsPreviewFactory factory;
    return factory;
}

} // namespace

void install(GraphicsPreviewFactory factory) { slot() = std::move(factory); }

const GraphicsPreviewFactory& installed() { return slot(); }

} // namespace velotrine::ExportGraphicsPreviews
