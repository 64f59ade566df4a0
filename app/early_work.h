#pragma once
// Start-up work that changes nothing the program holds, done on a thread
// of its own from the very top of main() while the main thread starts Qt
// and builds the windows. Its results are taken on the user-interface
// thread, which waits for the thread first; none of the program's own
// behaviour runs there.

#include <QtGlobal>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/widgets/picture_control.h"

namespace kilovue {

// The device pixel ratio the main window will most likely be drawn at, from
// QT_SCALE_FACTOR as it stands now (1 without one or with one that cannot
// be read). Only a guess: a picture made for another ratio is not used.
qreal ExpectedDevicePixelRatio();

class EarlyWork {
public:
    // Starts the thread: fontconfig's configuration and font cache loaded
    // (what Qt's font database would otherwise load at the first font
    // look-up), then the main window's picture decoded from the embedded
    // bytes and scaled for the picture control at `devicePixelRatio`. When
    // no thread can be started, nothing is done ahead and the program does
    // it all itself, as it would without this.
    explicit EarlyWork(qreal devicePixelRatio);
    // Waits for the thread.
    ~EarlyWork();
    EarlyWork(const EarlyWork&) = delete;
    EarlyWork& operator=(const EarlyWork&) = delete;

    // Waits until fontconfig is loaded (at once without a thread). Called
    // before Qt's font database first asks fontconfig: fontconfig does not
    // wait for a load under way on another thread but loads a second
    // configuration of its own and drops one, which would cost the main
    // thread the whole load again.
    void WaitForFontconfig();

    // Waits for the thread and hands over the picture it made; a null
    // image when it made none (no thread, a failure, already taken).
    PreparedPicture TakePicture();

private:
    void Run() noexcept;
    void Join();

    qreal devicePixelRatio_;
    std::mutex mutex_;
    std::condition_variable fontconfigReady_;
    bool fontconfigLoaded_ = false;  // guarded by mutex_
    PreparedPicture picture_;        // written by the thread, read after the join
    std::thread thread_;
};

}  // namespace kilovue
