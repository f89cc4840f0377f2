#pragma once

#include <libheif/heif.h>

#include <memory>

namespace velotrine {

// libheif's handles, each freed by its own function.
struct HeifContextDelete {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifImageHandleDelete {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageDelete {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct HeifDecodingOptionsDelete {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

using HeifContextPtr = std::unique_ptr<heif_context, HeifContextDelete>;
using HeifImageHandlePtr = std::unique_ptr<heif_image_handle, HeifImageHandleDelete>;
using HeifImagePtr = std::unique_ptr<heif_image, HeifImageDelete>;
using HeifDecodingOptionsPtr = std::unique_ptr<heif_decoding_options, HeifDecodingOptionsDelete>;

} // namespace velotrine
