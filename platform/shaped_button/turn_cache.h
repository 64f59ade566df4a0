#pragma once
// What a turning button keeps of each angle it has been drawn at, so that
// the next turn through the same angle costs a copy instead of a drawing:
// the mask region, and the finished picture as it came out in the paint
// device's pixels.
//
// The finished picture has the background blended into its antialiased
// edge, so it stands only over the same background. The cache keeps one
// copy of the background under the whole area the turning sweeps (a square
// round the centre, in device pixels) and compares every pixel of it under
// the widget before a picture is used; a pixel that differs drops every
// picture. The owner drops everything (Clear) when the look, the
// resolution or the shape's size changes, and when the turning stops.
//
// Memory: a picture is the widget's box in device pixels, 4 bytes a pixel;
// the background square is the shape's diagonal squared, 4 bytes a pixel
// and 8 a row.
// Pictures stop being kept past kMaxPictureBytes.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace kilovue {

class TurnCache {
public:
    static constexpr std::size_t kMaxPictureBytes = 16u << 20;

    void Clear();

    // The mask kept for `angle` with the shape's centre at `centre` (in the
    // window's device pixels, which fixes where the widget lies on them), or
    // null.
    const QRegion* Mask(int angle, QPointF centre) const;
    void KeepMask(int angle, QPointF centre, const QRegion& mask);

    // Compares the background under `box` (pixels of `device`) with the one
    // kept, taking the pixels seen for the first time. `sweep` is the
    // square, in the same pixels, that every box of this turning lies in.
    // When a pixel seen before differs, or the box leaves the square, every
    // picture is dropped, the background is taken afresh and the result is
    // false.
    bool SameBackground(const QImage& device, const QRect& box, const QRect& sweep);

    // The picture kept for `angle` and `centre`, or null. Valid only after
    // SameBackground returned true for the box it is drawn into.
    const QImage* Picture(int angle, QPointF centre) const;
    // Keeps the finished picture: `box` of `device`, just drawn.
    void KeepPicture(int angle, QPointF centre, const QImage& device, const QRect& box);

    // The bytes of pixels held: pictures, the background and its marks.
    std::size_t Bytes() const;
    std::size_t Pictures() const;

private:
    struct Span {
        int begin, end;  // columns of the square, end excluded
    };
    struct Entry {
        QPointF centre;
        bool hasMask = false;
        QRegion mask;
        QImage picture;
    };
    void DropPicture(Entry& entry);
    void DropPictures();
    // Drops the pictures and starts an empty background square at `sweep`.
    void TakeBackground(const QImage& device, const QRect& sweep);
    // False when a pixel under `box` differs from the one taken before.
    bool CompareAndTake(const QImage& device, const QRect& box);

    std::map<int, Entry> entries_;
    std::size_t pictureBytes_ = 0;
    QImage background_;        // the sweep square, in the device's format
    QRect sweep_;              // where it lies in the device
    std::vector<Span> taken_;  // per row of the square: the pixels taken
};

}  // namespace kilovue
