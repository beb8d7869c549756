#ifndef PRODUCTINFO_H
#define PRODUCTINFO_H

#include <QString>

namespace ProductInfo {
// Shown in the main window's title with its two leading spaces, and without
// any space in the About window.
inline QString name()
{
    return QStringLiteral("  Calivern");
}

// The version as the build names it: the project's version in CMake, which
// also names the installer packages.
inline QString version()
{
    return QStringLiteral(CALIVERN_VERSION);
}
} // namespace ProductInfo

#endif // PRODUCTINFO_H
