#include "app/early_work.h"

#include <fontconfig/fontconfig.h>

#include <QResource>
#include <QThread>
#include <QThreadPool>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "resources/resources.h"

namespace kilovue {

// The picture control's box in the main window, which the thread cannot ask
// the window for: it runs before the window exists. Should the window's
// layout change, the picture made here no longer fits the control and the
// control decodes the picture itself; nothing is drawn differently.
constexpr QSize kMainPictureBox(537, 409);

qreal ExpectedDevicePixelRatio() {
    const char* text = std::getenv("QT_SCALE_FACTOR");
    if (!text) return 1;
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '+') ++text;
    double value = 0;
    const char* end = text + std::strlen(text);
    // std::from_chars reads the number the same way in every C locale.
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc() || !(value > 0) || value > 1e6) return 1;
    return value;
}

EarlyWork::EarlyWork(qreal devicePixelRatio) : devicePixelRatio_(devicePixelRatio) {
    // Qt takes the first thread that asks for its thread data as the
    // program's main thread, and the thread below asks when the picture is
    // scaled (Qt's smooth scaling shares rows out to its global thread
    // pool): this thread asks first, and makes the pool here, as the first
    // paint would, so that the pool belongs to it.
    QThread::currentThread();
    QThreadPool::globalInstance();
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread: the font database and the picture control do their
        // work on the main thread when they first need it, as they always
        // could.
    }
}

EarlyWork::~EarlyWork() { Join(); }

void EarlyWork::Join() {
    if (thread_.joinable()) thread_.join();
}

void EarlyWork::WaitForFontconfig() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    fontconfigReady_.wait(lock, [this] { return fontconfigLoaded_; });
}

PreparedPicture EarlyWork::TakePicture() {
    Join();
    return std::exchange(picture_, PreparedPicture{});
}

void EarlyWork::Run() noexcept {
    // Both steps only read: files, the environment, the program's embedded
    // bytes. A step that fails or throws leaves nothing behind, and its work
    // is then done where it always was.
    //
    // fontconfig's configuration and cache, loaded once per process: the
    // first call that needs them (FcInit here, or Qt's own FcInit when its
    // font database fills) loads them, and fontconfig publishes the result
    // with an atomic exchange, so a second caller racing this one either
    // takes the same configuration or loads its own and drops one of them
    // (start-up waits for this step before the font database's first use,
    // so that its thread does not load a second one). The files read and
    // the environment are the same as Qt would see, so the fonts and their
    // fallbacks are the same.
    FcInit();
    {
        const std::lock_guard lock(mutex_);
        fontconfigLoaded_ = true;
    }
    fontconfigReady_.notify_all();
    try {
        // The embedded resources are registered before main() and Qt guards
        // its resource list with a lock of its own; the decoding and the
        // scaling touch nothing but their own buffers.
        const QResource resource(BackgroundPicturePath());
        const QByteArray jpeg = resource.uncompressedData();
        QString error;
        picture_ = PreparePicture(jpeg, kMainPictureBox, devicePixelRatio_, &error);
    } catch (...) {
        picture_ = PreparedPicture{};  // out of memory: the control decodes it
    }
}

}  // namespace kilovue
