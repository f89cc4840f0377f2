// The labelled buttons of the library's pages and the asset page's empty state: what each
// button shows and how, read from its widgets.

#include "App/AppStateTestHarness.h"
#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Features/Library/AssetLibraryView.h"
#include "Features/Library/LibraryView.h"
#include "Features/Library/ProjectsPage.h"
#include "Services/AssetLibraryStore.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Style = AssetLibraryView::Style;

enum class Kind { secondary, prominent };

// An empty library: the page and the panel show their empty state.
struct EmptyLibrary {
    QTemporaryDir home;
    AssetLibraryStore store { home.filePath(QStringLiteral("Library")),
        [](const QString&, MediaImportService::Kind) { return MediaImportService::MediaMeasurement {}; } };

    std::unique_ptr<AssetLibraryView> view(Style style)
    {
        auto made = std::make_unique<AssetLibraryView>(store, style);
        made->resize(style == Style::page ? QSize(1480, 920) : QSize(280, 900));
        made->show();
        QApplication::processEvents();
        return made;
    }
};

// The icon a labelled button draws before its title.
std::optional<Lucide::Icon> leadingIcon(QAbstractButton* button)
{
    if (auto* prominent = qobject_cast<VelotrineProminentButton*>(button))
        return prominent->leadingIcon();
    if (auto* secondary = qobject_cast<VelotrineSecondaryButton*>(button))
        return secondary->leadingIcon();
    return std::nullopt;
}

TEST(LibraryPageButtons, eachShowsItsIconBeforeItsTitle)
{
    test::AppStateHarness harness;
    harness.start();
    LibraryView library(*harness.state);
    library.resize(1480, 920);
    library.show();
    auto* projects = qobject_cast<ProjectsPage*>(library.page());
    ASSERT_NE(projects, nullptr);
    EmptyLibrary assets;
    const std::unique_ptr<AssetLibraryView> page = assets.view(Style::page);
    const std::unique_ptr<AssetLibraryView> panel = assets.view(Style::panel);
    const auto named
        = [](QWidget* root, const char* name) { return root->findChild<QAbstractButton*>(QString::fromLatin1(name)); };

    const struct {
        const char* page;
        QWidget* button;
        const char* title;
        Lucide::Icon icon;
        Kind kind;
        int titlePixels;
    } cases[] = {
        { "projects", named(projects, "newProjectButton"), "New Project", Lucide::Icon::plus, Kind::secondary, 13 },
        { "projects", named(projects, "recordButton"), "Record", Lucide::Icon::circle, Kind::prominent, 13 },
        { "assets page", page->importButton(), "Import", Lucide::Icon::plus, Kind::secondary, 13 },
        { "assets page", page->generateButton(), "Generate", Lucide::Icon::sparkles, Kind::secondary, 13 },
        { "assets page", page->revealButton(), "Show in File Manager", Lucide::Icon::folder, Kind::secondary, 13 },
        { "assets panel", panel->importButton(), "Import", Lucide::Icon::plus, Kind::secondary, 11 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.page) + " " + test.title);
        auto* button = qobject_cast<QAbstractButton*>(test.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(test.title));
        EXPECT_EQ(leadingIcon(button), test.icon);
        EXPECT_EQ(bool(qobject_cast<VelotrineProminentButton*>(button)), test.kind == Kind::prominent);
        EXPECT_EQ(bool(qobject_cast<VelotrineSecondaryButton*>(button)), test.kind == Kind::secondary);
        EXPECT_EQ(button->font().pixelSize(), test.titlePixels);
        EXPECT_TRUE(button->findChildren<QWidget*>().isEmpty()) << "the button draws its label itself";
        const QFontMetrics metrics(button->font());
        EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + 14 + 6) << "room for icon and title";
    }
}

TEST(LibraryPageButtons, theEmptyAssetLibrarySaysSoAndOffersTheProminentGenerate)
{
    EmptyLibrary assets;
    for (const Style style : { Style::page, Style::panel }) {
        SCOPED_TRACE(style == Style::page ? "page" : "panel");
        const std::unique_ptr<AssetLibraryView> view = assets.view(style);
        EmptyStateView* empty = view->emptyState();
        ASSERT_NE(empty, nullptr);
        ASSERT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->titleLabel()->text(), QStringLiteral("No assets yet"));
        EXPECT_EQ(empty->titleLabel()->font().pixelSize(), 20);
        EXPECT_EQ(empty->titleLabel()->font().weight(), QFont::DemiBold);
        EXPECT_EQ(empty->messageLabel()->text(), QStringLiteral("Drop files here, or generate SFX/music."));
        EXPECT_EQ(empty->messageLabel()->font().pixelSize(), 13);
        EXPECT_LE(empty->messageLabel()->width(), 320);
        EXPECT_EQ(empty->layout()->contentsMargins(), QMargins(32, 32, 32, 32));

        auto* generate = qobject_cast<VelotrineProminentButton*>(empty->actionButton());
        ASSERT_NE(generate, nullptr) << "the prominent button";
        EXPECT_EQ(generate->text(), QStringLiteral("Generate"));
        EXPECT_EQ(generate->leadingIcon(), Lucide::Icon::sparkles);
        const QRect message(empty->messageLabel()->mapTo(empty, QPoint(0, 0)), empty->messageLabel()->size());
        const QRect button(generate->mapTo(empty, QPoint(0, 0)), generate->size());
        EXPECT_EQ(button.top() - message.bottom() - 1, 12 + 2) << "2 below the message, past the 12 between items";
        EXPECT_TRUE(empty->rect().contains(button)) << "the button is not cut";

        int sheets = 0;
        view->setGenerateSheetFactory([&](QWidget*, GeneratedAudioKind, const QString&, auto) -> QDialog* {
            ++sheets;
            return nullptr;
        });
        generate->click();
        EXPECT_EQ(sheets, 1);
    }
}

} // namespace
} // namespace velotrine
