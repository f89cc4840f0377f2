#pragma once

#include <QImageIOHandler>
#include <QImageIOPlugin>

namespace velotrine {

// HEIC and HEIF pictures for every QImageReader of the program (imports, covers, overlays,
// backgrounds, cursor images), decoded with libheif: the primary picture, turned upright by the
// file's own rotation and mirror, as premultiplied ARGB32. Pictures longer than kLargestPictureSide
// are refused. Registered as a static plugin by BoundedImageReader.cpp. Any thread.
class HeifImageHandler : public QImageIOHandler {
public:
    // True when the device's first bytes name a HEIF brand (read without consuming them).
    static bool canRead(QIODevice* device);

    bool canRead() const override;
    bool read(QImage* image) override;
    QVariant option(ImageOption option) const override;
    bool supportsOption(ImageOption option) const override;

private:
    bool loadHeader() const;

    mutable QByteArray m_bytes;
    mutable QSize m_size;
    mutable bool m_loaded = false;
    mutable bool m_valid = false;
};

class HeifImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "HeifImagePlugin.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format = QByteArray()) const override;
};

} // namespace velotrine
