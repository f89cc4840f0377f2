// The cursor inspector through the effect test host: what the rows show for stored
// settings, what each control reports, and the custom image, which the inspector itself
// copies into the package from the chooser or the drop-in Cursors folder.

#include "Features/Editor/Inspector/ProjectEffects/CursorInspector.h"

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSliderValueField.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/SystemSymbol.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/JsonReader.h"
#include "Features/Editor/Inspector/ProjectEffects/CursorInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/EffectInspectorTestHost.h"
#include "Render/Cursor/CursorGlyph.h"
#include "Services/FakeDesktopActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace velotrine {
namespace {

namespace CursorEdits = CursorInspectorEdits;
using CursorHost = test::EffectInspectorTestHost<CursorInspectorInputs, CursorEnhancement>;

CursorEnhancement cursorReadFromEmptyObject() { return CursorEnhancement::fromJson(JsonReader(QJsonObject())); }

QList<CursorLook> selectedCursorChips(const CursorInspector& inspector)
{
    QList<CursorLook> looks;
    for (const CursorLookChip* chip : inspector.chips())
        if (chip->isSelected())
            looks.append(chip->look());
    return looks;
}

void writeCursorPng(const QString& path, QColor color = Qt::red)
{
    QImage image(24, 32, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// The drop-in folders under a private home in the test mode of QStandardPaths, a package
// folder, and the fake desktop that answers the chooser.
class CursorInspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        desktop = &test::FakeDesktopActions::install();
        cursorsFolder = DropAssetLibrary::shared().directory(DropAssetLibrary::Kind::cursors);
        ASSERT_TRUE(cursorsFolder.startsWith(m_home.path()));
    }
    void TearDown() override
    {
        inspector.reset();
        host.reset();
        DesktopActions::install(nullptr);
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", m_oldHome);
    }

    void open(const CursorEnhancement& cursor, bool withPackage = true, bool cursorInPicture = false)
    {
        m_withPackage = withPackage;
        m_cursorInPicture = cursorInPicture;
        host = std::make_unique<CursorHost>(cursor, [this](const CursorEnhancement& value, CursorHost& h) {
            CursorInspectorInputs in;
            in.cursor = value;
            in.cursorInPicture = m_cursorInPicture;
            if (m_withPackage)
                in.packageURL = package.path();
            in.onChange = h.onChange();
            in.live = h.live();
            return in;
        });
        inspector = std::make_unique<CursorInspector>(host->inputs());
        host->attach(inspector.get());
        inspector->resize(360, 900);
    }
    void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool shows(const QWidget* widget) const { return widget && widget->isVisibleTo(inspector.get()); }
    bool packageHas(const QString& relativePath) const
    {
        return QFileInfo(QDir(package.path()).filePath(relativePath)).isFile();
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QTemporaryDir package;
    QTemporaryDir outside;
    bool m_withPackage = true;
    bool m_cursorInPicture = false;
    test::FakeDesktopActions::State* desktop = nullptr;
    QString cursorsFolder;
    std::unique_ptr<CursorHost> host;
    std::unique_ptr<CursorInspector> inspector;
};

TEST_F(CursorInspectorTest, settingsReadFromAnEmptyObjectShowTheirDefaults)
{
    open(cursorReadFromEmptyObject());
    EXPECT_TRUE(inspector->showCursorToggle()->isOn());
    EXPECT_EQ(selectedCursorChips(*inspector), QList<CursorLook> { CursorLook::pointer });
    EXPECT_EQ(inspector->sizeSlider()->valueField()->text(), QStringLiteral("132%"));
    EXPECT_TRUE(inspector->clickHighlightToggle()->isOn());
    EXPECT_TRUE(inspector->clickRingToggle()->isOn());
    EXPECT_TRUE(shows(inspector->highlightColorRow()));
    EXPECT_EQ(inspector->selectedSwatch(), 0);
    EXPECT_TRUE(inspector->autoHideToggle()->isOn());
    EXPECT_TRUE(shows(inspector->hideAfterSlider()));
    EXPECT_EQ(inspector->hideAfterSlider()->valueField()->text(), QStringLiteral("1.5s"));
    EXPECT_FALSE(shows(inspector->customImageRow()));
    EXPECT_TRUE(host->calls.isEmpty());
    ASSERT_EQ(inspector->accordions().size(), 1);
    EXPECT_EQ(inspector->accordions().first()->title(), QStringLiteral("Cursor"));

    host->setValue(CursorEnhancement());
    EXPECT_EQ(selectedCursorChips(*inspector), QList<CursorLook> { CursorLook::system }) << "a new value";
}

TEST_F(CursorInspectorTest, olderLooksSelectTheirCurrentChipAndDragLooksNone)
{
    open(CursorEnhancement());
    const std::pair<CursorLook, QList<CursorLook>> cases[] = {
        { CursorLook::black, { CursorLook::pointer } },
        { CursorLook::triangle, { CursorLook::pointer } },
        { CursorLook::white, { CursorLook::macCursor } },
        { CursorLook::pixel, { CursorLook::handPixel } },
        { CursorLook::hand, { CursorLook::handPointer } },
        { CursorLook::brandHand, {} },
        { CursorLook::dragDark, {} },
        { CursorLook::drag3d, {} },
    };
    for (const auto& [stored, chips] : cases) {
        CursorEnhancement cursor;
        cursor.look = stored;
        host->setValue(cursor);
        EXPECT_EQ(selectedCursorChips(*inspector), chips) << enumName(stored).toStdString();
    }
    EXPECT_EQ(inspector->chip(CursorLook::macCursor)->text(), QStringLiteral("Outline"));
    EXPECT_EQ(inspector->chip(CursorLook::system)->toolTip(),
        QStringLiteral("The cursor your computer showed, including custom website pointers."));
    EXPECT_TRUE(host->calls.isEmpty()) << "showing a value reports nothing";
}

TEST_F(CursorInspectorTest, everyControlReportsItsFieldsAndKeepsTheSmoothing)
{
    CursorEnhancement cursor = cursorReadFromEmptyObject();
    cursor.smoothing = 0.77;
    cursor.hideOnScroll = false;
    cursor.scrollHideAfter = 0.4;
    open(cursor);

    click(inspector->chip(CursorLook::pointer));
    ASSERT_EQ(host->calls.size(), 1);
    EXPECT_EQ(host->calls.last().value, cursor) << "the selected chip reports an equal value";
    click(inspector->chip(CursorLook::ring));
    EXPECT_EQ(host->value().look, CursorLook::ring);
    EXPECT_EQ(selectedCursorChips(*inspector), QList<CursorLook> { CursorLook::ring });

    click(inspector->swatches()[2]);
    EXPECT_EQ(host->value().clickHighlightColorHex, QStringLiteral("#FF9F0A"));
    EXPECT_EQ(inspector->selectedSwatch(), 2);

    // Auto-hide shows on with either flag; the slider writes both delays.
    EXPECT_TRUE(inspector->autoHideToggle()->isOn());
    EXPECT_EQ(inspector->hideAfterSlider()->valueField()->text(), QStringLiteral("1.5s"));
    test::dragEffectSliderKnob(inspector->hideAfterSlider()->track(), 5, 6);
    ASSERT_EQ(host->count(CursorHost::Kind::commit), 1);
    const CursorEnhancement dragged = host->value();
    EXPECT_GT(dragged.idleHideAfter, 1.5);
    EXPECT_EQ(dragged.scrollHideAfter, dragged.idleHideAfter);
    EXPECT_EQ(host->last(CursorHost::Kind::commit)->before->idleHideAfter, 1.5);

    click(inspector->autoHideToggle()->toggle());
    EXPECT_FALSE(host->value().hideWhenInactive || host->value().hideOnScroll);
    EXPECT_FALSE(shows(inspector->hideAfterSlider()));
    click(inspector->autoHideToggle()->toggle());
    EXPECT_TRUE(host->value().hideWhenInactive && host->value().hideOnScroll);
    EXPECT_TRUE(shows(inspector->hideAfterSlider()));

    click(inspector->clickHighlightToggle()->toggle());
    EXPECT_TRUE(shows(inspector->highlightColorRow()));
    click(inspector->clickRingToggle()->toggle());
    EXPECT_FALSE(host->value().clickHighlightEnabled || host->value().clickRingEnabled);
    EXPECT_FALSE(shows(inspector->highlightColorRow()));

    // Hiding the cursor hides no control.
    click(inspector->showCursorToggle()->toggle());
    EXPECT_FALSE(host->value().visible);
    for (const QWidget* row : std::initializer_list<const QWidget*> { inspector->chipGrid(), inspector->sizeSlider(),
             inspector->autoHideToggle(), inspector->clickRingToggle() })
        EXPECT_TRUE(shows(row));

    for (const CursorHost::Call& call : host->calls)
        EXPECT_EQ(call.value.smoothing, 0.77);
}

TEST_F(CursorInspectorTest, aStoredSizeOutsideTheRangeReadsAtItsEdgeAndStays)
{
    CursorEnhancement cursor;
    cursor.scale = 3;
    open(cursor);
    EXPECT_EQ(inspector->sizeSlider()->valueField()->text(), QStringLiteral("250%"));
    EXPECT_TRUE(host->calls.isEmpty());
    EXPECT_EQ(host->value().scale, 3);

    cursor.scale = 1.32;
    host->setValue(cursor);
    test::dragEffectSliderKnob(inspector->sizeSlider()->track(), 4, -6);
    ASSERT_EQ(host->count(CursorHost::Kind::commit), 1);
    EXPECT_LT(host->value().scale, 1.32);
    EXPECT_EQ(host->last(CursorHost::Kind::commit)->before->scale, 1.32);
}

TEST_F(CursorInspectorTest, theCustomChipOpensTheChooserOnlyWithoutAnImage)
{
    CursorEnhancement cursor;
    cursor.look = CursorLook::pointer;
    open(cursor);
    click(inspector->chip(CursorLook::custom));
    ASSERT_EQ(desktop->fileRequests.size(), 1);
    const DesktopActions::FileRequest request = desktop->fileRequests.first();
    EXPECT_EQ(request.title, QStringLiteral("Choose Cursor Image"));
    EXPECT_EQ(request.prompt, QStringLiteral("Use Image"));
    EXPECT_EQ(request.startDirectory, cursorsFolder);
    EXPECT_EQ(
        request.suffixes, (QStringList { "png", "jpg", "jpeg", "webp", "tif", "tiff", "gif", "bmp", "heic", "heif" }));
    EXPECT_TRUE(host->calls.isEmpty()) << "cancelled";
    EXPECT_EQ(selectedCursorChips(*inspector), QList<CursorLook> { CursorLook::pointer });
    EXPECT_EQ(inspector->chip(CursorLook::custom)->picture().kind, CursorLookChip::Picture::Kind::addImage);

    // A chosen file is copied into the package, then reported.
    const QString chosen = QDir(outside.path()).filePath(QStringLiteral("My Arrow.png"));
    writeCursorPng(chosen);
    desktop->chosenFile = chosen;
    click(inspector->chip(CursorLook::custom));
    ASSERT_EQ(host->calls.size(), 1);
    const CursorEnhancement imported = host->value();
    EXPECT_EQ(imported.look, CursorLook::custom);
    ASSERT_TRUE(imported.customCursorPath);
    EXPECT_TRUE(imported.customCursorPath->startsWith(QStringLiteral("Media/Cursors/")));
    EXPECT_TRUE(packageHas(*imported.customCursorPath));
    EXPECT_TRUE(shows(inspector->customImageRow()));
    EXPECT_EQ(inspector->customImageName(), QFileInfo(*imported.customCursorPath).fileName());
    EXPECT_EQ(inspector->chip(CursorLook::custom)->picture().kind, CursorLookChip::Picture::Kind::image);

    // Another look, then "Custom" again: the stored image at once, without a chooser.
    click(inspector->chip(CursorLook::windows));
    EXPECT_EQ(inspector->chip(CursorLook::custom)->picture().kind, CursorLookChip::Picture::Kind::addImage)
        << "the image shows only while the custom look is chosen";
    click(inspector->chip(CursorLook::custom));
    EXPECT_EQ(desktop->fileRequests.size(), 2);
    EXPECT_EQ(host->value().look, CursorLook::custom);
    EXPECT_EQ(host->value().customCursorPath, imported.customCursorPath);
    EXPECT_EQ(inspector->chip(CursorLook::custom)->picture().kind, CursorLookChip::Picture::Kind::image);

    // "Upload…" replaces it; the earlier copy stays for undo.
    const QString second = QDir(outside.path()).filePath(QStringLiteral("second.png"));
    writeCursorPng(second, Qt::blue);
    desktop->chosenFile = second;
    click(inspector->uploadButton());
    EXPECT_NE(host->value().customCursorPath, imported.customCursorPath);
    EXPECT_TRUE(packageHas(*host->value().customCursorPath));
    EXPECT_TRUE(packageHas(*imported.customCursorPath));
}

TEST_F(CursorInspectorTest, aFailedCopyReportsNothing)
{
    CursorEnhancement cursor;
    cursor.look = CursorLook::custom;
    open(cursor);
    EXPECT_EQ(inspector->customImageName(), QStringLiteral("No image"));
    desktop->chosenFile = QDir(outside.path()).filePath(QStringLiteral("missing.png"));
    click(inspector->uploadButton());
    EXPECT_EQ(desktop->fileRequests.size(), 1);
    EXPECT_TRUE(host->calls.isEmpty());
    EXPECT_EQ(inspector->customImageName(), QStringLiteral("No image"));
}

TEST_F(CursorInspectorTest, theLibraryMenuListsTheCursorsFolderWhenItOpens)
{
    CursorEnhancement cursor;
    cursor.look = CursorLook::custom;
    open(cursor);
    QMenu* menu = inspector->libraryMenu();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Library is empty \u2014 Open folder\u2026"));
    menu->actions().first()->trigger();
    EXPECT_EQ(desktop->revealed, QStringList { cursorsFolder });

    writeCursorPng(QDir(cursorsFolder).filePath(QStringLiteral("R&D.png")));
    writeCursorPng(QDir(cursorsFolder).filePath(QStringLiteral("b.GIF")));
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(texts, (QStringList { "b.GIF", "R&&D.png", "—", QStringLiteral("Open Cursors folder\u2026") }));
    menu->actions()[1]->trigger();
    ASSERT_EQ(host->calls.size(), 1);
    const CursorEnhancement picked = host->value();
    EXPECT_EQ(picked.look, CursorLook::custom);
    ASSERT_TRUE(picked.customCursorPath);
    EXPECT_TRUE(picked.customCursorPath->startsWith(QStringLiteral("Media/Cursors/")));
    EXPECT_TRUE(packageHas(*picked.customCursorPath));
    menu->actions().last()->trigger();
    EXPECT_EQ(desktop->revealed, (QStringList { cursorsFolder, cursorsFolder }));
}

TEST_F(CursorInspectorTest, withoutAPackageNothingIsImported)
{
    CursorEnhancement cursor;
    cursor.look = CursorLook::custom;
    open(cursor, false);
    EXPECT_FALSE(inspector->libraryButton()->isEnabled());
    EXPECT_FALSE(inspector->uploadButton()->isEnabled());
    cursor.look = CursorLook::pointer;
    host->setValue(cursor);
    desktop->chosenFile = QDir(outside.path()).filePath(QStringLiteral("a.png"));
    click(inspector->chip(CursorLook::custom));
    EXPECT_TRUE(desktop->fileRequests.isEmpty());
    EXPECT_TRUE(host->calls.isEmpty());
}

TEST_F(CursorInspectorTest, chipPicturesAreDrawnOncePerLookImageAndRatio)
{
    open(CursorEnhancement());
    const int drawn = inspector->drawnChipPictures();
    EXPECT_EQ(drawn, int(selectableCursorLooks().size()));
    for (const CursorLookChip* chip : inspector->chips())
        EXPECT_EQ(chip->picture().kind,
            chip->look() == CursorLook::custom ? CursorLookChip::Picture::Kind::addImage
                                               : CursorLookChip::Picture::Kind::image)
            << enumName(chip->look()).toStdString();
    CursorEnhancement other;
    other.look = CursorLook::ring;
    other.scale = 2;
    host->setValue(other);
    EXPECT_EQ(inspector->drawnChipPictures(), drawn) << "nothing drawn for a value that changes no picture";
    const QString path = QStringLiteral("Media/Cursors/a.png");
    QDir(package.path()).mkpath(QStringLiteral("Media/Cursors"));
    writeCursorPng(QDir(package.path()).filePath(path));
    other.look = CursorLook::custom;
    other.customCursorPath = path;
    host->setValue(other);
    EXPECT_EQ(inspector->drawnChipPictures(), drawn + 1);
    EXPECT_EQ(inspector->chip(CursorLook::custom)->picture().kind, CursorLookChip::Picture::Kind::image);
}

TEST(CursorLookChipPicture, aLookIsDrawnAtTheBoxsDevicePixelsWithoutResampling)
{
    for (const CursorLook look : { CursorLook::pointer, CursorLook::handPixel, CursorLook::zephyrcut })
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(testing::Message() << enumName(look).toStdString() << " at " << ratio);
            const CursorLookChip::Picture picture = CursorLookChip::pictureFor(look, CursorEnhancement(), {}, ratio);
            ASSERT_EQ(picture.kind, CursorLookChip::Picture::Kind::image);
            const int side = int(CursorLookChip::kPictureBox * ratio);
            EXPECT_EQ(picture.pixmap.size(), QSize(side, side));
            EXPECT_EQ(picture.pixmap.devicePixelRatio(), ratio);
            // The look's picture at the box's size, on whole pixels in its middle.
            const std::optional<QImage> own = CursorGlyph::sourceImage(look, side);
            ASSERT_TRUE(own);
            QImage expected(side, side, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            {
                QPainter painter(&expected);
                painter.drawImage(QPoint(int(std::lround((side - own->width()) / 2.0)),
                                      int(std::lround((side - own->height()) / 2.0))),
                    *own);
            }
            QImage shown = picture.pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            shown.setDevicePixelRatio(1);
            EXPECT_EQ(shown, expected);
        }
}

TEST_F(CursorInspectorTest, aTakeWhosePointerIsInThePictureSaysWhyAndOffersNoControl)
{
    for (const bool inPicture : { false, true }) {
        SCOPED_TRACE(inPicture);
        open(CursorEnhancement(), true, inPicture);
        ASSERT_TRUE(inspector->pointerInPictureNote());
        EXPECT_EQ(shows(inspector->pointerInPictureNote()), inPicture);
        EXPECT_TRUE(inspector->pointerInPictureNote()->text().contains(QStringLiteral("cannot be hidden or restyled")));
        const QList<QWidget*> controls { inspector->showCursorToggle(), inspector->chipGrid(), inspector->sizeSlider(),
            inspector->clickHighlightToggle(), inspector->clickRingToggle(), inspector->autoHideToggle() };
        for (QWidget* control : controls) {
            ASSERT_TRUE(control);
            EXPECT_EQ(control->isEnabled(), !inPicture) << control->metaObject()->className();
        }
        const qsizetype callsBefore = host->calls.size();
        click(inspector->chip(CursorLook::windows));
        EXPECT_EQ(host->calls.size() - callsBefore, inPicture ? 0 : 1);
    }
}

TEST(CursorLookChipPicture, theArrowSymbolDrawsInsideItsBox)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        SystemSymbol::paint(painter, SystemSymbol::Name::cursorArrow, QRectF(12, 12, 16, 16), 16,
            SystemSymbol::Weight::medium, Qt::black);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++inked;
                EXPECT_TRUE(QRect(10, 10, 20, 20).contains(x, y)) << x << "," << y;
            }
    EXPECT_GT(inked, 20);
}

} // namespace
} // namespace velotrine
