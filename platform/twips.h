#pragma once

#include <QRect>

// Window geometry is laid out in twips, 15 to the pixel at 96 dots per inch; Qt's device
// pixel ratio then scales pixels for HiDPI screens.
namespace platform {

constexpr int TwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips)
{
    // Round half away from zero, as a negative top of -100 twips must give -7 like 100 gives 7.
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

constexpr int PixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

constexpr QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

} // namespace platform
