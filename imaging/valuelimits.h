#ifndef VALUELIMITS_H
#define VALUELIMITS_H

#include <cmath>

// The ranges a plan's numbers are held to, the same where they come in (a
// file's window and spacing, the user's calibration), where a plan is
// written and where it is read: whatever the program writes, it opens again.
struct ValueLimits
{
    // A display window's ends, in the image's pixel values.
    static constexpr double kMaxWindow = 1e9;
    // Millimetres a pixel: a thousandth of a millimetre to ten centimetres
    // covers every radiograph; outside that a scale is a mistake.
    static constexpr double kMinScale = 0.001;
    static constexpr double kMaxScale = 100.0;

    static bool windowFits(double low, double high)
    {
        return std::isfinite(low) && std::isfinite(high) && low < high && std::fabs(low) <= kMaxWindow
            && std::fabs(high) <= kMaxWindow;
    }
    static bool scaleFits(double millimetresPerPixel)
    {
        // NaN fails both comparisons.
        return millimetresPerPixel >= kMinScale && millimetresPerPixel <= kMaxScale;
    }
};

#endif // VALUELIMITS_H
