/*
 * Holds the background picture in two forms, a pixmap and tiles.
 */
#ifndef BACKIMAGEQGRAPHICS_P_H
#define BACKIMAGEQGRAPHICS_P_H

#include <QPixmap>

#include "imaging/tiledimage.h"

class BackImageQGraphicsPrivate
{
public:
    QPixmap pixmap;
    TiledImage tiled;
};

#endif // BACKIMAGEQGRAPHICS_P_H
