/*
 * Converts between QColor and a 32-bit colour packed with red in the low byte, then green, then
 * blue; the top byte is ignored on reading and left zero on writing.
 */
#include "platform/colors.h"

namespace kilovue {

QColor FromTColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

std::uint32_t ToTColor(const QColor& color) {
    // Converted to RGB first, so a colour given in another spec still yields RGB components.
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
           (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

}  // namespace kilovue
