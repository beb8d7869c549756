#ifndef BACKIMAGEQGRAPHICS_P_H
#define BACKIMAGEQGRAPHICS_P_H

#include <QPixmap>

class BackImageQGraphicsPrivate
{
public:
    QPixmap pixmap;
};

#endif // BACKIMAGEQGRAPHICS_P_H
