/*
 * Unpacks a 24-bit colour value, red in its low byte, into an opaque QColor.
 */
#include "platform/widgets/colors.h"

namespace kilovue {

QColor FromTColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

}  // namespace kilovue
