#include "App/DesignSystem/VelotrineAppearance.h"

#include "App/DesignSystem/SystemColorScheme.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

#include <optional>

namespace velotrine {

namespace {

struct AppearanceState {
    std::optional<ColorScheme> appliedScheme;
    AppearanceMode mode = AppearanceMode::dark;
    bool followingSystem = false;
    int applications = 0;
};

AppearanceState& state()
{
    static AppearanceState appearance;
    return appearance;
}

// Fusion derives its bevels from opaque colours: translucent roles are flattened onto
// the colour they sit on.
QColor over(const QColor& top, const QColor& bottom)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
        float(top.greenF() * a + bottom.greenF() * (1 - a)), float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

void ensureFusion()
{
    QStyle* style = QApplication::style();
    if (auto* proxy = qobject_cast<QProxyStyle*>(style))
        style = proxy->baseStyle();
    if (style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        return;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace

ColorScheme VelotrineAppearance::resolvedScheme(AppearanceMode mode, ColorScheme systemScheme)
{
    switch (mode) {
    case AppearanceMode::system:
        return systemScheme;
    case AppearanceMode::light:
        return ColorScheme::light;
    case AppearanceMode::dark:
        break;
    }
    return ColorScheme::dark;
}

const VelotrinePalette& VelotrineAppearance::palette(AppearanceMode mode, ColorScheme systemScheme)
{
    return VelotrinePalette::forScheme(resolvedScheme(mode, systemScheme));
}

QPalette VelotrineAppearance::qtPalette(ColorScheme scheme)
{
    const VelotrinePalette& chrome = VelotrinePalette::forScheme(scheme);
    const QColor window = over(chrome.surface, Qt::black);
    const QColor base = over(chrome.elevated, Qt::black);
    const QColor text = over(chrome.primaryLabel, base);
    const QColor windowText = over(chrome.primaryLabel, window);
    const QColor button = over(chrome.controlFill, base);
    const QColor disabledText = over(chrome.tertiaryLabel, window);

    QPalette palette(button, window);
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, over(chrome.subtleFill, base));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, over(chrome.tertiaryLabel, base));
    palette.setColor(QPalette::Highlight, chrome.brandAccent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, chrome.controlAccent);
    palette.setColor(QPalette::LinkVisited, chrome.controlAccent);
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, over(chrome.controlChrome, window));
    return palette;
}

void VelotrineAppearance::syncPalette(const VelotrinePalette& palette, ColorScheme scheme)
{
    VelotrineChromeContext::instance().store(palette, scheme);
    AppearanceState& appearance = state();
    if (appearance.appliedScheme == scheme || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    ensureFusion();
    QApplication::setPalette(qtPalette(scheme));
    appearance.appliedScheme = scheme;
    ++appearance.applications;
}

void VelotrineAppearance::applyMode(AppearanceMode mode)
{
    AppearanceState& appearance = state();
    appearance.mode = mode;
    SystemColorScheme& system = SystemColorScheme::instance();
    if (!appearance.followingSystem) {
        appearance.followingSystem = true;
        QObject::connect(&system, &SystemColorScheme::schemeChanged, &system, [] {
            if (state().mode == AppearanceMode::system)
                applyMode(AppearanceMode::system);
        });
    }
    const ColorScheme scheme = resolvedScheme(mode, system.scheme());
    syncPalette(VelotrinePalette::forScheme(scheme), scheme);
}

std::function<void(AppearanceMode)> VelotrineAppearance::syncAppearanceHook()
{
    return [](AppearanceMode mode) { applyMode(mode); };
}

int VelotrineAppearance::qtPaletteApplications() { return state().applications; }

} // namespace velotrine
