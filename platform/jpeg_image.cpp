#include "platform/jpeg_image.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
// jpeglib.h expects size_t and FILE to be declared before it.
#include <jpeglib.h>

namespace kilovue {
namespace {

// JCS_EXT_BGRA writes B, G, R, 0xFF per pixel: on a little-endian machine
// that is exactly QImage::Format_RGB32 (0xffRRGGBB as a 32-bit word).
static_assert(std::endian::native == std::endian::little);

// Everything libjpeg touches lives here, in plain C types, so that a
// longjmp out of libjpeg skips no C++ destructor.
struct Decoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

Decoder& Of(j_common_ptr cinfo) { return *static_cast<Decoder*>(cinfo->client_data); }

// libjpeg's default error_exit calls exit(); ours returns to the setjmp of
// the decoding step that is running.
extern "C" void ErrorExit(j_common_ptr cinfo) {
    Decoder& d = Of(cinfo);
    (*cinfo->err->format_message)(cinfo, d.message);
    std::longjmp(d.jump, 1);
}

// Level -1 is a warning about corrupt data that libjpeg would paper over
// (filling the rest of the picture with grey); we treat it as an error.
// Higher levels are trace messages and are dropped.
extern "C" void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0) ErrorExit(cinfo);
}

// The functions holding a setjmp keep no C++ objects and modify no local
// that is read after the jump.
bool Start(Decoder& d, const unsigned char* data, std::size_t size) {
    if (setjmp(d.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.client_data = &d;
    jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(d.message, sizeof d.message, "no image in the JPEG data");
        return false;
    }
    // Checked before libjpeg allocates its buffers for the picture.
    const std::size_t pixels = std::size_t{d.cinfo.image_width} * std::size_t{d.cinfo.image_height};
    if (pixels == 0 || pixels > kMaxJpegPixels) {
        std::snprintf(d.message, sizeof d.message, "picture of %ux%u pixels refused",
                      d.cinfo.image_width, d.cinfo.image_height);
        return false;
    }
    d.cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d.cinfo);
    return true;
}

bool ReadRows(Decoder& d, unsigned char* bits, std::size_t bytesPerLine) {
    if (setjmp(d.jump)) return false;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = bits + std::size_t{d.cinfo.output_scanline} * bytesPerLine;
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

QImage DecodeJpeg(const unsigned char* data, std::size_t size, QString* error) {
    Decoder d{};
    d.cinfo.err = jpeg_std_error(&d.err);
    d.err.error_exit = ErrorExit;
    d.err.emit_message = EmitMessage;
    d.cinfo.client_data = &d;

    QImage image;
    bool ok = Start(d, data, size);
    if (ok) {
        image = QImage(static_cast<int>(d.cinfo.output_width),
                       static_cast<int>(d.cinfo.output_height), QImage::Format_RGB32);
        if (image.isNull()) {
            std::snprintf(d.message, sizeof d.message, "out of memory for the picture");
            ok = false;
        }
    }
    if (ok) ok = ReadRows(d, image.bits(), static_cast<std::size_t>(image.bytesPerLine()));
    jpeg_destroy_decompress(&d.cinfo);  // safe on a half-made decompressor
    if (!ok) {
        if (error) *error = QString::fromLatin1(d.message);
        return QImage();
    }
    return image;
}

QImage DecodeJpeg(const QByteArray& data, QString* error) {
    return DecodeJpeg(reinterpret_cast<const unsigned char*>(data.constData()),
                      static_cast<std::size_t>(data.size()), error);
}

}  // namespace kilovue
