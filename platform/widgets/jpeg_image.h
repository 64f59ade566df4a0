#pragma once
// Decoding of JPEG pictures held in memory, with libjpeg's decompressor.

#include <QImage>
#include <QString>
#include <cstddef>

namespace kilovue {

// Decodes a JPEG (baseline or progressive; grayscale or YCbCr/RGB) into an
// opaque QImage of format RGB32 with the picture's own size in pixels.
//
// Never aborts on bad input: corrupt or truncated data, an unsupported
// colour space (CMYK), a picture larger than kMaxJpegPixels, or a failed
// allocation give a null QImage, with libjpeg's reason in *error when error
// is not null. Data that libjpeg would only warn about (premature end of
// data, a corrupt segment it can skip) is also refused, so a damaged picture
// is never shown half grey.
inline constexpr std::size_t kMaxJpegPixels = std::size_t{1} << 26;  // 64 megapixels

//
// With a non-empty `atLeast`, libjpeg scales while decoding by the smallest
// of 1/8, 2/8 ... 8/8 that still gives at least that many pixels each way
// (never enlarging): cheaper than decoding in full and scaling afterwards.
// The result's size is then the picture's scaled by that factor, rounded up.
QImage DecodeJpeg(const unsigned char* data, std::size_t size, QString* error = nullptr,
                  QSize atLeast = QSize());
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr, QSize atLeast = QSize());

// The picture's size in pixels from its headers alone; empty when the
// headers cannot be read or the picture would be refused for its size, with
// the reason in *error when error is not null.
QSize JpegPictureSize(const QByteArray& data, QString* error = nullptr);

}  // namespace kilovue
