#pragma once
// A rectangle in device units (printer pixels, for the letter's frame):
// Right and Bottom are one past the last column and row.

#include <cstdint>

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};
