#pragma once

#include "Render/Frame/FrameCaches.h"
#include "Render/Text/StyledTextPainter.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>

namespace velotrine::test {

// What opening a project or a recording does to the frame caches: a picture rewritten at the
// same path is read again, and the texts laid out and shadowed before are kept, so the first
// frames after it do not make them again. Made before the opening, checked after it.
class FrameCachesAcrossOpens {
public:
    explicit FrameCachesAcrossOpens(const QString& folder)
        : m_picturePath(QDir(folder).filePath(QStringLiteral("picture.png")))
    {
        writePicture(Qt::red);
        EXPECT_TRUE(ExportFrameRenderer::stillImage(m_picturePath));
        writePicture(Qt::blue);
        m_title = TextClipStyle::titleDefault(QStringLiteral("Shadowed title"));
        m_title.fontName = testFontFamily();
        m_title.shadow = true;
        m_drawn = drawTitle();
        m_made = StyledTextPainter::picturesMade();
    }

    ~FrameCachesAcrossOpens() { ExportFrameRenderer::clearFrameCaches(); }

    void expectFilesReadAgainAndTextsKept() const
    {
        const std::optional<QImage> reread = ExportFrameRenderer::stillImage(m_picturePath);
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->pixelColor(4, 4), QColor(Qt::blue)) << "the rewritten picture is read again";
        EXPECT_EQ(drawTitle(), m_drawn);
        EXPECT_EQ(StyledTextPainter::picturesMade(), m_made) << "the title's layout and shadow were kept";
    }

private:
    void writePicture(QColor colour) const
    {
        QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(m_picturePath));
    }

    // Turned, so that its shadowed run is kept as well as its layout.
    QImage drawTitle() const
    {
        QImage image(480, 270, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.rotate(8);
        StyledTextPainter::draw(m_title, painter, QRectF(20, 20, 400, 120), 1080, {}, 0.5, 0, 2);
        return image;
    }

    QString m_picturePath;
    TextClipStyle m_title;
    QImage m_drawn;
    std::uint64_t m_made = 0;
};

} // namespace velotrine::test
