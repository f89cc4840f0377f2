#pragma once

// RAII handles for libwebp and libwebpmux objects. The inline initialisers of the
// headers (WebPConfigInit, WebPPictureInit, WebPAnimEncoderOptionsInit, ...) carry the
// ABI version of the headers we build against; call them, never the internal entry
// points with numbers of our own.

#include <webp/encode.h>
#include <webp/mux.h>
#include <webp/types.h>

#include <memory>

namespace velotrine::webp {

struct AnimEncoderDeleter {
    void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};
using AnimEncoder = std::unique_ptr<WebPAnimEncoder, AnimEncoderDeleter>;

// Bytes that libwebp allocated (WebPEncodeBGRA output, an assembled animation).
struct BytesDeleter {
    void operator()(uint8_t* bytes) const { WebPFree(bytes); }
};
using Bytes = std::unique_ptr<uint8_t, BytesDeleter>;

// A WebPPicture that frees its pixels when it leaves scope.
class Picture {
public:
    Picture() = default;
    ~Picture()
    {
        if (m_initialised)
            WebPPictureFree(&m_picture);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool init()
    {
        m_initialised = WebPPictureInit(&m_picture) != 0;
        return m_initialised;
    }
    WebPPicture* get() { return &m_picture; }

private:
    WebPPicture m_picture {};
    bool m_initialised = false;
};

// An assembled WebPData that is cleared when it leaves scope.
class Data {
public:
    Data() { WebPDataInit(&m_data); }
    ~Data() { WebPDataClear(&m_data); }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    WebPData* get() { return &m_data; }

private:
    WebPData m_data;
};

} // namespace velotrine::webp
