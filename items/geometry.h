#ifndef GEOMETRY_H
#define GEOMETRY_H

#include <QPointF>

// pi, as every angle of the program is converted with it.
constexpr double kPi = 3.141592653589793;

// Geometry of the measurement model. Direction angles are in degrees as seen
// on screen (0 right, 90 up, 180 left, 270 down); y grows downward.

// Plain vector arithmetic in double precision, for the planning geometry:
// the z of the cross product, the dot product and the length.
inline double crossOf(const QPointF &a, const QPointF &b) { return a.x() * b.y() - a.y() * b.x(); }
inline double dotOf(const QPointF &a, const QPointF &b) { return a.x() * b.x() + a.y() * b.y(); }
double lengthOf(const QPointF &a);

// Distance of two points, carried in single precision like every stored length.
float pointDistance(QPointF a, QPointF b);

// Direction of p1 -> p2 in degrees, in (0, 360]: straight right is 360.
double directionAngle(QPointF p1, QPointF p2);

// The point at a distance and direction from p; 0, 90, 180 and 270 are exact.
QPointF pointAtAngle(const QPointF &p, double length, double angle);

// Angle between a1 -> a2 and b1 -> b2 in radians, in [0, pi]; 0 for a
// zero-length vector.
double angleBetweenVectors(QPointF a1, QPointF a2, QPointF b1, QPointF b2);

// Writes |p1p3| / |p1p2|. False (and 0) when p1 equals p2.
bool distanceRatio(const QPointF &p1, const QPointF &p2, const QPointF &p3, double &ratio);

// Intersection of segment p0-p1 with segment p2-p3, in single precision.
bool segmentIntersection(float p0x, float p0y, float p1x, float p1y,
                         float p2x, float p2y, float p3x, float p3y,
                         float *x = nullptr, float *y = nullptr);

#endif // GEOMETRY_H
