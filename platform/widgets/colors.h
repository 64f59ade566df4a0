#pragma once
// Colours as the window descriptions give them, and the standard colours the
// windows use, with fixed values (the classic desktop scheme).

#include <QColor>
#include <cstdint>

namespace kilovue {

// A 24-bit colour value with blue in the high byte and red in the low byte:
// 16744576 (0xFF8080) is red 128, green 128, blue 255. The top byte is
// ignored. Always opaque.
QColor FromTColor(std::uint32_t bgr);

inline constexpr QColor clBtnFace{0xF0, 0xF0, 0xF0};
inline constexpr QColor clBtnShadow{0xA0, 0xA0, 0xA0};
inline constexpr QColor clBtnHighlight{0xFF, 0xFF, 0xFF};
inline constexpr QColor clWindow{0xFF, 0xFF, 0xFF};
inline constexpr QColor clWindowText{0x00, 0x00, 0x00};
inline constexpr QColor clBlue{0x00, 0x00, 0xFF};
inline constexpr QColor clYellow{0xFF, 0xFF, 0x00};
inline constexpr QColor clRed{0xFF, 0x00, 0x00};
inline constexpr QColor clWhite{0xFF, 0xFF, 0xFF};
inline constexpr QColor clBlack{0x00, 0x00, 0x00};

}  // namespace kilovue
