#include "Platform/Imaging/HeifImagePlugin.h"

#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Imaging/HeifHandles.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

#include <array>
#include <cstring>

namespace velotrine {

namespace {

// The major brands of HEIF pictures (ISO/IEC 23008-12); AVIF has its own reader.
constexpr std::array<const char*, 8> kBrands { "heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1" };

bool namesHeifBrand(const QByteArray& head)
{
    if (head.size() < 12 || std::memcmp(head.constData() + 4, "ftyp", 4) != 0)
        return false;
    for (const char* brand : kBrands)
        if (std::memcmp(head.constData() + 8, brand, 4) == 0)
            return true;
    return false;
}

heif_context* openedContext(const QByteArray& bytes)
{
    heif_context* context = heif_context_alloc();
    if (context
        && heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr).code
            != heif_error_Ok) {
        heif_context_free(context);
        return nullptr;
    }
    return context;
}

HeifImageHandlePtr primaryPicture(heif_context* context)
{
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
        return {};
    return HeifImageHandlePtr(handle);
}

} // namespace

bool HeifImageHandler::canRead(QIODevice* device) { return device && namesHeifBrand(device->peek(12)); }

bool HeifImageHandler::canRead() const
{
    if (!canRead(device()))
        return false;
    const_cast<HeifImageHandler*>(this)->setFormat("heif");
    return true;
}

bool HeifImageHandler::loadHeader() const
{
    if (m_loaded)
        return m_valid;
    m_loaded = true;
    if (!canRead(device()))
        return false;
    m_bytes = device()->readAll();
    const HeifContextPtr context(openedContext(m_bytes));
    if (!context)
        return false;
    const HeifImageHandlePtr handle = primaryPicture(context.get());
    if (!handle)
        return false;
    m_size = QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
    m_valid = !m_size.isEmpty() && m_size.width() <= kLargestPictureSide && m_size.height() <= kLargestPictureSide;
    return m_valid;
}

bool HeifImageHandler::read(QImage* image)
{
    if (!loadHeader())
        return false;
    const HeifContextPtr context(openedContext(m_bytes));
    const HeifImageHandlePtr handle = context ? primaryPicture(context.get()) : HeifImageHandlePtr();
    if (!handle)
        return false;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok)
        return false;
    const HeifImagePtr picture(decoded);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(picture.get(), heif_channel_interleaved, &stride);
    const QSize size(heif_image_get_width(picture.get(), heif_channel_interleaved),
        heif_image_get_height(picture.get(), heif_channel_interleaved));
    if (!pixels || size.isEmpty() || size.width() > kLargestPictureSide || size.height() > kLargestPictureSide)
        return false;
    QImage rows;
    // Counts against the reader's allocation limit, as Qt's own readers do.
    if (!QImageIOHandler::allocateImage(size, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888, &rows))
        return false;
    const qsizetype rowBytes = qsizetype(size.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(rows.scanLine(y), pixels + qsizetype(y) * stride, size_t(rowBytes));
    *image = std::move(rows).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return !image->isNull();
}

bool HeifImageHandler::supportsOption(ImageOption option) const { return option == Size; }

QVariant HeifImageHandler::option(ImageOption option) const
{
    if (option == Size && loadHeader())
        return m_size;
    return {};
}

QImageIOPlugin::Capabilities HeifImagePlugin::capabilities(QIODevice* device, const QByteArray& format) const
{
    if (format == "heic" || format == "heif")
        return CanRead;
    if (!format.isEmpty() || !device || !device->isReadable())
        return {};
    return HeifImageHandler::canRead(device) ? CanRead : Capabilities();
}

QImageIOHandler* HeifImagePlugin::create(QIODevice* device, const QByteArray& format) const
{
    auto* handler = new HeifImageHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("heif") : format);
    return handler;
}

} // namespace velotrine
