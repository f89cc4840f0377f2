#include "App/DesignSystem/VelotrineChromeContext.h"

namespace velotrine {

VelotrineChromeContext& VelotrineChromeContext::instance()
{
    static VelotrineChromeContext* context = new VelotrineChromeContext; // lives until exit
    return *context;
}

void VelotrineChromeContext::store(const VelotrinePalette& palette, ColorScheme scheme)
{
    if (m_palette == palette && m_scheme == scheme)
        return;
    m_palette = palette;
    m_scheme = scheme;
    emit changed();
}

} // namespace velotrine

#include "moc_VelotrineChromeContext.cpp"
