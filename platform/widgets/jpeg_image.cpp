#include "platform/widgets/jpeg_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <new>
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

// Sends libjpeg's errors and corrupt-data warnings to ErrorExit; before
// Start creates the decompressor, which reports through them.
void RouteErrors(Decoder& d) {
    d.cinfo.err = jpeg_std_error(&d.err);
    d.err.error_exit = ErrorExit;
    d.err.emit_message = EmitMessage;
    d.cinfo.client_data = &d;
}

// The functions holding a setjmp keep no C++ objects and modify no local
// that is read after the jump.
// The smallest scale M/8 at which `full` pixels still cover `wanted`.
unsigned ScaleEighths(unsigned full, long wanted) {
    unsigned m = 1;
    while (m < 8 && (std::size_t{full} * m + 7) / 8 < static_cast<std::size_t>(wanted)) ++m;
    return m;
}

bool Start(Decoder& d, const unsigned char* data, std::size_t size, long wantW, long wantH,
           bool headerOnly = false) {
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
    if (headerOnly) return true;
    d.cinfo.out_color_space = JCS_EXT_BGRA;
    if (wantW > 0 && wantH > 0) {
        const unsigned m = std::max(ScaleEighths(d.cinfo.image_width, wantW),
                                    ScaleEighths(d.cinfo.image_height, wantH));
        d.cinfo.scale_num = m;
        d.cinfo.scale_denom = 8;
    }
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

// The pixels of a decoded picture, in pages of their own that the kernel
// fills in one call: touched one by one as libjpeg writes its rows, each
// page costs a fault of its own, and the few hundred of the start-up
// picture cost milliseconds on a virtual machine.
struct Pages {
    void* at;
    std::size_t length;
};

void ReleasePages(void* info) {
    auto* pages = static_cast<Pages*>(info);
    ::munmap(pages->at, pages->length);
    delete pages;
}

QImage PopulatedImage(int width, int height) {
    const std::size_t bytesPerLine = std::size_t{4} * static_cast<std::size_t>(width);
    const std::size_t length = bytesPerLine * static_cast<std::size_t>(height);
    void* at = ::mmap(nullptr, length, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (at == MAP_FAILED) return QImage();
    auto* pages = new (std::nothrow) Pages{at, length};
    if (!pages) {
        ::munmap(at, length);
        return QImage();
    }
    return QImage(static_cast<uchar*>(at), width, height, static_cast<qsizetype>(bytesPerLine),
                  QImage::Format_RGB32, ReleasePages, pages);
}

}  // namespace

QImage DecodeJpeg(const unsigned char* data, std::size_t size, QString* error, QSize atLeast) {
    Decoder d{};
    RouteErrors(d);

    QImage image;
    const bool scale = !atLeast.isEmpty();
    bool ok = Start(d, data, size, scale ? atLeast.width() : 0, scale ? atLeast.height() : 0);
    if (ok) {
        image = PopulatedImage(static_cast<int>(d.cinfo.output_width),
                               static_cast<int>(d.cinfo.output_height));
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

QSize JpegPictureSize(const QByteArray& data, QString* error) {
    Decoder d{};
    RouteErrors(d);
    const bool ok = Start(d, reinterpret_cast<const unsigned char*>(data.constData()),
                          static_cast<std::size_t>(data.size()), 0, 0, true);
    const QSize size =
        ok ? QSize(static_cast<int>(d.cinfo.image_width), static_cast<int>(d.cinfo.image_height))
           : QSize();
    jpeg_destroy_decompress(&d.cinfo);
    if (!ok && error) *error = QString::fromLatin1(d.message);
    return size;
}

QImage DecodeJpeg(const QByteArray& data, QString* error, QSize atLeast) {
    return DecodeJpeg(reinterpret_cast<const unsigned char*>(data.constData()),
                      static_cast<std::size_t>(data.size()), error, atLeast);
}

}  // namespace kilovue
