#ifndef PLANEVECTORS_H
#define PLANEVECTORS_H

#include <QPointF>
#include <cmath>

// The tests' own plane geometry, apart from the program's, so that what a
// test expects is worked out independently of what it checks.
namespace PlaneVectors {

inline double degrees(double radians)
{
    return radians * 180.0 / M_PI;
}

inline double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

inline double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The angle between two directions, in degrees, 0 to 180.
inline double angleBetween(const QPointF &a, const QPointF &b)
{
    return degrees(std::atan2(std::fabs(cross(a, b)), dot(a, b)));
}

// A vector turned by an angle in radians (clockwise on screen, y down).
inline QPointF turned(const QPointF &v, double radians)
{
    return QPointF(std::cos(radians) * v.x() - std::sin(radians) * v.y(),
                   std::sin(radians) * v.x() + std::cos(radians) * v.y());
}

} // namespace PlaneVectors

#endif // PLANEVECTORS_H
