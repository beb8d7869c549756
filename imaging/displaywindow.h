#ifndef DISPLAYWINDOW_H
#define DISPLAYWINDOW_H

#include <QImage>

// Which of a radiograph's grey values are shown from black to white: the
// brightness and contrast a medical viewer lets the user set. A 16-bit
// export often uses only 12 bits, so showing its high byte, as a plain
// conversion does, gives an almost black picture: its default window spans
// the image's own values instead. The window changes only what is shown,
// never the image's size or anything measured on it.
class DisplayWindow
{
public:
    // The identity: an 8-bit image shown as it is.
    DisplayWindow() = default;
    // The values from `low` (black) to `high` (white).
    DisplayWindow(double low, double high);

    // The window an image is first shown with: for 16-bit grey, from the
    // 0.5th to the 99.5th percentile of its values; for anything else the
    // identity.
    static DisplayWindow defaultFor(const QImage &source);

    // The picture to show: 8-bit grey for a grey source, 32-bit colour for
    // a colour one, the source itself when the window is the identity.
    QImage apply(const QImage &source) const;
    bool isIdentity() const { return m_identity; }

    // The values shown as black and as white.
    double low() const { return m_low; }
    double high() const { return m_high; }
    double centre() const { return (m_low + m_high) / 2; }
    double width() const { return m_high - m_low; }
    // The same window with its centre and width moved by these amounts; the
    // width stays at least one value, and both ends within the plan's limits.
    DisplayWindow moved(double centreBy, double widthBy) const;

    bool operator==(const DisplayWindow &other) const;

private:
    double m_low = 0;
    double m_high = 255;
    bool m_identity = true;
};

#endif // DISPLAYWINDOW_H
