#include "platform/widgets/jpeg_image.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <cstdio>
#include <thread>
#include <vector>
// jpeglib.h expects size_t and FILE to be declared before it.
#include <jpeglib.h>

#include "platform/widgets/device_copy.h"
#include "platform/widgets/picture_control.h"
#include "platform/widgets/png_icon.h"
#include "resources/resources.h"

namespace {

// Encodes width x height pixels of `components` bytes each (1 gray, 3 RGB,
// 4 CMYK) with libjpeg's compressor, to make fixtures of known content.
QByteArray Encode(int width, int height, int components, const std::vector<unsigned char>& pixels,
                  bool progressive = false, int quality = 95) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(pixels.data()) +
                       std::size_t{cinfo.next_scanline} * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return out;
}

// Left half red, right half blue, 32 x 16 (edges on 8-pixel blocks).
QByteArray TwoColours(bool progressive = false) {
    std::vector<unsigned char> p;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool left = x < 16;
            p.insert(p.end(), {static_cast<unsigned char>(left ? 220 : 20), 30,
                               static_cast<unsigned char>(left ? 40 : 210)});
        }
    return Encode(32, 16, 3, p, progressive);
}

void ExpectNear(QRgb actual, int r, int g, int b) {
    EXPECT_NEAR(qRed(actual), r, 6);
    EXPECT_NEAR(qGreen(actual), g, 6);
    EXPECT_NEAR(qBlue(actual), b, 6);
    EXPECT_EQ(qAlpha(actual), 255);
}

class DecodeJpegColour : public ::testing::TestWithParam<bool> {};

TEST_P(DecodeJpegColour, Pictures) {
    const bool progressive = GetParam();
    QString error;
    const QImage image = kilovue::DecodeJpeg(TwoColours(progressive), &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(image.size(), QSize(32, 16));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // Red and blue must not be swapped: the byte order of the output.
    ExpectNear(image.pixel(4, 4), 220, 30, 40);
    ExpectNear(image.pixel(27, 11), 20, 30, 210);
}

INSTANTIATE_TEST_SUITE_P(DecodeJpeg, DecodeJpegColour, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "progressive" : "baseline");
                         });

TEST(DecodeJpeg, GrayscaleBecomesGreyRgb) {
    std::vector<unsigned char> p(24 * 8);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = (i % 24) < 8 ? 30 : 200;
    const QImage image = kilovue::DecodeJpeg(Encode(24, 8, 1, p));
    ASSERT_FALSE(image.isNull());
    ExpectNear(image.pixel(2, 3), 30, 30, 30);
    ExpectNear(image.pixel(20, 3), 200, 200, 200);
}

TEST(DecodeJpeg, TheEmbeddedBackgroundPicture) {
    QFile file(kilovue::BackgroundPicturePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // A baseline file: its first frame header is SOF0 (FF C0), not SOF2.
    EXPECT_GE(data.indexOf("\xFF\xC0"), 0);
    EXPECT_LT(data.indexOf("\xFF\xC2"), 0);
    const QImage image = kilovue::DecodeJpeg(data);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(800, 600));
    // The plain parts are the window colour, so the labels' opaque
    // backgrounds do not stand out.
    ExpectNear(image.pixel(60, 60), 228, 193, 232);
    ExpectNear(image.pixel(200, 300), 228, 193, 232);
}

// Sets the frame size in the SOF0 header of a baseline file.
QByteArray WithFrameSize(QByteArray jpeg, int width, int height) {
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    if (sof < 0) return {};
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

struct ScaleCase {
    const char* name;
    QSize atLeast, result;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class DecodeJpegScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DecodeJpegScale, WhileDecodingButNeverEnlarges) {
    const QImage image = kilovue::DecodeJpeg(TwoColours(), nullptr, GetParam().atLeast);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), GetParam().result);
    ExpectNear(image.pixel(0, image.height() / 2), 220, 30, 40);
    ExpectNear(image.pixel(image.width() - 1, image.height() / 2), 20, 30, 210);
}

INSTANTIATE_TEST_SUITE_P(
    DecodeJpeg, DecodeJpegScale,
    ::testing::Values(ScaleCase{"quarter", {8, 4}, {8, 4}},                    // 2/8 covers 8 x 4
                      ScaleCase{"three_eighths_for_height", {8, 5}, {12, 6}},  // 2/8 gives 4 rows
                      ScaleCase{"larger_than_the_picture", {64, 64}, {32, 16}},
                      ScaleCase{"no_wish", {}, {32, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeJpeg, PictureSizeFromTheHeadersAlone) {
    const QByteArray good = TwoColours();
    EXPECT_EQ(kilovue::JpegPictureSize(good), QSize(32, 16));
    // The headers are enough: the picture data may be missing.
    EXPECT_EQ(kilovue::JpegPictureSize(good.left(good.indexOf("\xFF\xDA") + 20)), QSize(32, 16));
    EXPECT_TRUE(kilovue::JpegPictureSize(QByteArray("junk")).isEmpty());
    EXPECT_TRUE(kilovue::JpegPictureSize(WithFrameSize(good, 60000, 60000)).isEmpty());
}

// Bad data made from a good file.
struct BadCase {
    const char* name;
    QByteArray (*make)(const QByteArray& good);
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class DecodeJpegBadData : public ::testing::TestWithParam<BadCase> {};

TEST_P(DecodeJpegBadData, GivesANullImageAndAReason) {
    QString error;
    const QImage image = kilovue::DecodeJpeg(GetParam().make(TwoColours()), &error);
    EXPECT_TRUE(image.isNull());
    EXPECT_FALSE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    DecodeJpeg, DecodeJpegBadData,
    ::testing::Values(
        BadCase{"empty", [](const QByteArray&) { return QByteArray(); }},
        BadCase{
            "not_a_jpeg",
            [](const QByteArray&) { return QByteArray("GIF89a this is something else entirely"); }},
        BadCase{"only_the_start_marker", [](const QByteArray& good) { return good.left(2); }},
        BadCase{"cut_in_the_headers",
                [](const QByteArray& good) { return good.left(good.indexOf("\xFF\xDA") - 10); }},
        BadCase{"cut_in_the_picture_data",
                [](const QByteArray& good) { return good.left(good.size() - 40); }},
        BadCase{"no_end_marker", [](const QByteArray& good) { return good.left(good.size() - 2); }},
        BadCase{"cmyk_cannot_become_rgb",
                [](const QByteArray&) {
                    return Encode(16, 16, 4, std::vector<unsigned char>(16 * 16 * 4, 100));
                }},
        // 60000 x 60000 would take 14 GB: refused before any allocation.
        BadCase{"frame_too_large",
                [](const QByteArray& good) { return WithFrameSize(good, 60000, 60000); }},
        BadCase{"frame_of_zero_width",
                [](const QByteArray& good) { return WithFrameSize(good, 0, 16); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeJpeg, EveryTruncationIsRefusedWithoutCrashing) {
    // Walks all prefixes: each must fail cleanly (ASan watches the reads).
    const QByteArray good = TwoColours();
    for (qsizetype n = 0; n < good.size(); ++n) {
        const QImage image = kilovue::DecodeJpeg(good.left(n));
        ASSERT_TRUE(image.isNull()) << "prefix of " << n << " bytes";
    }
    EXPECT_FALSE(kilovue::DecodeJpeg(good).isNull());
}

struct FitCase {
    const char* name;
    QSize picture, box, drawn;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class PictureFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureFit, ProportionallyFromTheTopLeft) {
    EXPECT_EQ(TImage::FitProportional(GetParam().picture, GetParam().box), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    PictureControl, PictureFit,
    ::testing::Values(
        // The main window: height truncated.
        FitCase{"800x600_in_537x409_height_truncated", {800, 600}, {537, 409}, {537, 402}},
        FitCase{"600x800_in_537x409_width_limited", {600, 800}, {537, 409}, {306, 409}},
        FitCase{"100x50_in_537x409_own_size", {100, 50}, {537, 409}, {100, 50}},
        FitCase{"800x600_in_empty_box", {800, 600}, {0, 0}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureControl, DecodesOnlyWhenFirstDrawn) {
    QFile file(kilovue::BackgroundPicturePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TImage image;
    image.resize(537, 409);
    image.SetJpegData(file.readAll());
    EXPECT_FALSE(image.Decoded());
    const QImage shot = image.grab().toImage();
    ASSERT_TRUE(image.Decoded());
    EXPECT_EQ(image.DrawnSize(), QSize(537, 402));
    ExpectNear(shot.pixel(40, 40), 228, 193, 232);
}

TEST(PictureControl, BadBytesLeaveTheControlEmpty) {
    TImage image;
    image.resize(50, 50);
    image.SetJpegData(QByteArray("not a picture"));
    image.grab();
    EXPECT_TRUE(image.Failed());
    EXPECT_FALSE(image.Decoded());
}

QByteArray BackgroundBytes() {
    QFile file(kilovue::BackgroundPicturePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Made on another thread, the picture is the one the control makes itself.
TEST(PictureControl, PictureMadeOnAnotherThreadIsTheControlsOwn) {
    const QByteArray jpeg = BackgroundBytes();
    ASSERT_FALSE(jpeg.isEmpty());
    kilovue::PreparedPicture ahead;
    std::thread([&] {
        ahead = kilovue::PreparePicture(jpeg, QSize(537, 409), 1.0, nullptr);
    }).join();
    ASSERT_FALSE(ahead.image.isNull());
    EXPECT_EQ(ahead.drawnSize, QSize(537, 402));
    TImage image;
    image.resize(537, 409);
    image.SetJpegData(jpeg);
    const QImage own = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ahead.image.convertToFormat(QImage::Format_RGB32), own.copy(0, 0, 537, 402));
}

// A picture made ahead is taken once, and drawn only when it was made from
// the control's bytes for its size and the paint's ratio; otherwise the
// control decodes its bytes as if there were none. The picture made ahead
// is painted red so that it shows where it is drawn.
struct AheadCase {
    const char* name;
    QSize box;
    qreal ratio;
    bool otherBytes;
    bool nullImage;
    bool drawn;
    friend void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }
};

class PictureMadeAhead : public ::testing::TestWithParam<AheadCase> {};

TEST_P(PictureMadeAhead, IsDrawnOnlyWhenItFits) {
    const AheadCase& c = GetParam();
    const QByteArray jpeg = BackgroundBytes();
    ASSERT_FALSE(jpeg.isEmpty());
    kilovue::PreparedPicture ahead = kilovue::PreparePicture(jpeg, c.box, c.ratio, nullptr);
    ASSERT_FALSE(ahead.image.isNull());
    ahead.image.fill(Qt::red);
    if (c.nullImage) ahead.image = QImage();
    if (c.otherBytes) ahead.jpeg = jpeg.left(jpeg.size() - 1);
    int asked = 0;
    TImage image;
    image.resize(537, 409);
    image.SetJpegData(jpeg);
    image.SetAhead([&] {
        ++asked;
        return ahead;
    });
    const QImage first = image.grab().toImage();
    image.update();
    image.grab();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(image.Decoded());
    EXPECT_EQ(image.DrawnSize(), QSize(537, 402));
    if (c.drawn)
        EXPECT_EQ(first.pixel(40, 40), qRgb(255, 0, 0));
    else
        ExpectNear(first.pixel(40, 40), 228, 193, 232);
}

INSTANTIATE_TEST_SUITE_P(
    PictureControl, PictureMadeAhead,
    ::testing::Values(AheadCase{"fits", {537, 409}, 1.0, false, false, true},
                      AheadCase{"made_for_ratio_2", {537, 409}, 2.0, false, false, false},
                      AheadCase{"made_for_another_box", {500, 409}, 1.0, false, false, false},
                      AheadCase{"made_from_other_bytes", {537, 409}, 1.0, true, false, false},
                      AheadCase{"made_nothing", {537, 409}, 1.0, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The sizes of an icon, each as its pixels.
std::vector<QImage> IconPictures(const QIcon& icon) {
    std::vector<QImage> pictures;
    for (const QSize size : icon.availableSizes()) pictures.push_back(icon.pixmap(size).toImage());
    return pictures;
}

// Read ahead, the icons are the ones read when asked; a path that is not
// a PNG is still left out, and a picture is taken once: the next icon of
// the same paths is read again, alike.
TEST(PngIcons, ReadAheadAreTheSameIcons) {
    QStringList paths = kilovue::MainWindowIconPaths();
    paths.append(QStringLiteral(":/kilovue/no-such-icon.png"));
    const std::vector<QImage> fresh = IconPictures(kilovue::PngIcon(paths));
    ASSERT_EQ(fresh.size(), std::size_t(kilovue::MainWindowIconPaths().size()));
    kilovue::PrereadPngIcons(paths);
    EXPECT_EQ(IconPictures(kilovue::PngIcon(paths)), fresh);
    EXPECT_EQ(IconPictures(kilovue::PngIcon(paths)), fresh);
}

// An icon of several sizes hands each size its own picture and any other
// size the next larger one scaled down (or the largest), never more than
// asked: what a window manager or a title bar asks for.
TEST(PngIcons, EachSizeFromItsOwnPicture) {
    const QStringList paths = kilovue::MainWindowIconPaths();
    const QIcon icon = kilovue::PngIcon(paths);
    QList<QSize> sizes;
    for (const QString& path : paths) sizes.append(QImage(path).size());
    ASSERT_EQ(icon.availableSizes(), sizes);
    for (const QString& path : paths) {
        const QImage own(path);
        EXPECT_EQ(icon.pixmap(own.size()).toImage(), QPixmap::fromImage(own).toImage())
            << path.toStdString();
    }
    const struct {
        QSize asked, got;
    } between[] = {{{20, 20}, {20, 20}},
                   {{40, 40}, {40, 40}},
                   {{300, 300}, {256, 256}},
                   {{256, 100}, {100, 100}}};
    for (const auto& c : between)
        EXPECT_EQ(icon.pixmap(c.asked).size(), c.got) << c.asked.width() << "x" << c.asked.height();
    // A copy outlives the original and still reads its pictures.
    QIcon copy;
    { copy = kilovue::PngIcon(paths); }
    EXPECT_EQ(copy.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    EXPECT_TRUE(
        kilovue::PngIcon(QStringList{QStringLiteral(":/kilovue/no-such-icon.png")}).isNull());
}

}  // namespace

// The picture's pixels land inside the system clip and the limit only, one
// for one; a device they cannot be copied into is left alone.
struct DeviceCase {
    const char* name;
    QImage::Format device;
    bool copied;
    friend void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }
};

class CopyToDeviceCases : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(CopyToDeviceCases, WritesInsideTheClipAndTheLimitOnly) {
    const DeviceCase& c = GetParam();
    QImage target(40, 30, c.device);
    target.fill(Qt::red);
    QImage picture(20, 10, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x, y, 200));
    const QRegion clip = QRegion(0, 0, 40, 8) + QRegion(0, 11, 12, 19);
    const QRegion limit(0, 0, 15, 30);
    QPainter painter(&target);
    painter.paintEngine()->setSystemClip(clip);
    const QPoint at(5, 4);
    EXPECT_EQ(kilovue::CopyToDevice(painter, picture, at, limit), c.copied);
    painter.end();
    const QRegion written = c.copied ? clip & limit & QRect(at, picture.size()) : QRegion();
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const QRgb want = written.contains(QPoint(x, y)) ? picture.pixel(x - at.x(), y - at.y())
                                                             : qRgb(255, 0, 0);
            ASSERT_EQ(target.pixel(x, y), want) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CopyToDevice, CopyToDeviceCases,
                         ::testing::Values(DeviceCase{"rgb32", QImage::Format_RGB32, true},
                                           DeviceCase{"premultiplied",
                                                      QImage::Format_ARGB32_Premultiplied, true},
                                           DeviceCase{"rgb16", QImage::Format_RGB16, false}),
                         [](const auto& info) { return std::string(info.param.name); });
