/*
 * Keeps, per angle, a mask and a finished picture tied to the shape's centre in device pixels,
 * plus one background copy of the sweep square. A picture may be used only after SameBackground
 * passed for its box: that compares the pixels already taken and takes the new ones, and any
 * difference retakes the background and drops every picture. pictureBytes_ sums the pictures so
 * that KeepPicture can stop at kMaxPictureBytes.
 */
#include "platform/shaped_button/turn_cache.h"

#include <algorithm>
#include <cstring>

namespace kilovue {

void TurnCache::Clear() {
    entries_.clear();
    pictureBytes_ = 0;
    background_ = QImage();
    sweep_ = QRect();
    taken_.clear();
}

const QRegion* TurnCache::Mask(int angle, QPointF centre) const {
    const auto it = entries_.find(angle);
    // An entry kept at another centre lies on other device pixels, so it counts as absent.
    if (it == entries_.end() || !it->second.hasMask || it->second.centre != centre) return nullptr;
    return &it->second.mask;
}

void TurnCache::KeepMask(int angle, QPointF centre, const QRegion& mask) {
    Entry& entry = entries_[angle];
    // A new centre makes the old picture stale as well.
    if (entry.centre != centre) DropPicture(entry);
    entry.centre = centre;
    entry.hasMask = true;
    entry.mask = mask;
}

void TurnCache::DropPicture(Entry& entry) {
    // A null picture has size 0, so dropping it again subtracts nothing.
    pictureBytes_ -= static_cast<std::size_t>(entry.picture.sizeInBytes());
    entry.picture = QImage();
}

void TurnCache::DropPictures() {
    for (auto& [angle, entry] : entries_) DropPicture(entry);
}

void TurnCache::TakeBackground(const QImage& device, const QRect& sweep) {
    DropPictures();
    background_ = QImage(sweep.size(), device.format());
    sweep_ = sweep;
    // background_ is left unfilled; marking every row's run empty makes CompareAndTake copy before
    // it compares.
    taken_.assign(static_cast<std::size_t>(sweep.height()), Span{0, 0});
}

bool TurnCache::SameBackground(const QImage& device, const QRect& box, const QRect& sweep) {
    // Rows are read as 32-bit words and must lie inside both images; otherwise everything is
    // cleared and the step is drawn turned.
    if (device.depth() != 32 || !device.rect().contains(box) || !sweep.contains(box) ||
        !device.rect().contains(sweep)) {
        Clear();
        return false;
    }
    const bool fresh =
        background_.isNull() || sweep != sweep_ || background_.format() != device.format();
    if (fresh) TakeBackground(device, sweep);
    // A fresh background has nothing to differ from, so its first pass passes and the result is
    // still false.
    if (CompareAndTake(device, box)) return !fresh;
    // After a mismatch, the rows already updated would mix two backgrounds, so the square is
    // retaken and the box copied whole.
    TakeBackground(device, sweep);
    CompareAndTake(device, box);  // nothing kept to differ from
    return false;
}

bool TurnCache::CompareAndTake(const QImage& device, const QRect& box) {
    const int left = box.left() - sweep_.left();
    const int right = left + box.width();
    const auto copy = [](std::uint32_t* to, const std::uint32_t* from, int begin, int end) {
        if (begin < end)
            std::memcpy(to + begin, from + begin, sizeof(std::uint32_t) * (end - begin));
    };
    // Every box of one turning holds the centre, so what is taken of a row
    // is one run: compare the part of the box inside it, take the rest.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(device.constScanLine(y)) + sweep_.left();
        const int row = y - sweep_.top();
        auto* kept = reinterpret_cast<std::uint32_t*>(background_.scanLine(row));
        Span& run = taken_[static_cast<std::size_t>(row)];
        if (run.begin == run.end || right < run.begin || left > run.end) {
            // Nothing taken of the row yet, or a run apart from the box:
            // the row starts afresh with the box.
            copy(kept, from, left, right);
            run = {left, right};
            continue;
        }
        // Example: square left 100 and box 130..170 give columns 30..70; with a run of 40..90 the
        // overlap 40..70 is compared, 30..40 copied, and the run becomes 30..90.
        const int lo = std::max(left, run.begin);
        const int hi = std::min(right, run.end);
        if (lo < hi && std::memcmp(kept + lo, from + lo, sizeof(std::uint32_t) * (hi - lo)) != 0)
            return false;
        copy(kept, from, left, run.begin);
        copy(kept, from, run.end, right);
        run = {std::min(left, run.begin), std::max(right, run.end)};
    }
    return true;
}

const QImage* TurnCache::Picture(int angle, QPointF centre) const {
    const auto it = entries_.find(angle);
    if (it == entries_.end() || it->second.picture.isNull() || it->second.centre != centre)
        return nullptr;
    return &it->second.picture;
}

void TurnCache::KeepPicture(int angle, QPointF centre, const QImage& device, const QRect& box) {
    Entry& entry = entries_[angle];
    if (entry.centre != centre) {
        DropPicture(entry);
        entry.hasMask = false;
        entry.mask = QRegion();
    }
    entry.centre = centre;
    DropPicture(entry);
    const std::size_t bytes = static_cast<std::size_t>(box.width()) * box.height() * 4;
    // Over the limit the entry keeps only its mask, its old picture already dropped; a 200 x 200
    // box costs 160000 bytes, so about 104 fit.
    if (pictureBytes_ + bytes > kMaxPictureBytes) return;
    entry.picture = device.copy(box);
    entry.picture.setDevicePixelRatio(device.devicePixelRatio());
    pictureBytes_ += static_cast<std::size_t>(entry.picture.sizeInBytes());
}

std::size_t TurnCache::Bytes() const {
    return pictureBytes_ + static_cast<std::size_t>(background_.sizeInBytes()) +
           taken_.size() * sizeof(Span);
}

std::size_t TurnCache::Pictures() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const auto& e) { return !e.second.picture.isNull(); }));
}

}  // namespace kilovue
