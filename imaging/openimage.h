#ifndef OPENIMAGE_H
#define OPENIMAGE_H

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include "imaging/dicomimage.h"
#include "imaging/displaywindow.h"

// The image a plan is drawn on: where it came from, its decoded pixels (kept
// while the display window may change) and the window they are shown
// through, as brightness and contrast set it.
class OpenImage
{
    Q_DECLARE_TR_FUNCTIONS(OpenImage)

public:
    enum Result {
        Opened,
        Unreadable,      // missing, not an image, truncated, or nothing to show
        TooLarge,        // the header declares more pixels than we can hold
        DicomNoImage,    // a DICOM file without an image (a report, a DICOMDIR, ...)
        DicomIncomplete, // DICOM pixel data shorter than promised, or its codec failed
        DicomUnsupported, // a DICOM encoding that cannot be decoded (detail() says which)
        DicomBadRescale,  // a DICOM rescale that makes the values not finite, or beyond any window
        NotRegularFile,   // a folder, a named pipe, a device, a socket: refused unopened
        UnsupportedFormat // a picture in another format than PNG or JPEG (detail() names it)
    };

    // Reads the file, a PNG, a JPEG or a DICOM file recognised by its
    // content; on success the image is shown through its first window: the
    // file's own, else one over its values. A failed open leaves the image
    // as it was.
    Result open(const QString &path);
    // What the last failed open said about the file (a DICOM encoding, or
    // the name of a format the program does not open).
    const QString &detail() const { return m_detail; }
    // What the status line says when an open failed ("影像尺寸过大，无法载入！"),
    // with the detail where it names the encoding or format; empty for Opened.
    static QString refusal(Result result, const QString &detail);
    bool isOpen() const { return !m_path.isEmpty(); }
    void close() { *this = OpenImage(); }

    const QString &path() const { return m_path; }
    const QImage &source() const { return m_source; }
    // The picture to draw: the source through the window.
    const QImage &shown() const { return m_shown; }
    const DisplayWindow &window() const { return m_window; }
    const DisplayWindow &firstWindow() const { return m_firstWindow; }
    // Shows the image through `window`; false when that changes nothing.
    bool setWindow(const DisplayWindow &window);

    // What a DICOM file says of itself (empty for PNG and JPEG): whose
    // image it is, how many frames it holds (the first is shown) and its
    // millimetres a pixel, with where they come from.
    bool isDicom() const { return m_dicom; }
    const DicomPatient &patient() const { return m_patient; }
    int frames() const { return m_frames; }
    double fileMillimetresPerPixel() const { return m_fileScale; }
    ScaleSource fileScaleSource() const { return m_fileScaleSource; }
    // The estimated magnification the detector's spacing was divided by
    // (ScaleSource::Estimated), else 0.
    double fileMagnification() const { return m_fileMagnification; }
    // What the file said that was left out as impossible: its window (the
    // image is shown through one over its values) and its spacing (the
    // image is uncalibrated).
    bool fileWindowIgnored() const { return m_fileWindowIgnored; }
    bool fileSpacingIgnored() const { return m_fileSpacingIgnored; }
    // The fingerprint plans saved by earlier versions hold for this image,
    // when those held its pixels otherwise (as the decoder gives them: 16
    // bits a channel, with alpha, from a palette); empty when it is the
    // fingerprint of source().
    // Decodes the file again at 8 bytes a pixel: asked only on a mismatch.
    QByteArray formerSha256() const;

private:
    Result openDicomFile(const QString &path);
    Result openDicom(const QString &path, const QByteArray &bytes);

    QString m_path;
    QString m_detail;
    bool m_dicom = false;
    DicomPatient m_patient;
    int m_frames = 1;
    double m_fileScale = 0.0;
    ScaleSource m_fileScaleSource = ScaleSource::None;
    double m_fileMagnification = 0.0;
    bool m_fileWindowIgnored = false;
    bool m_fileSpacingIgnored = false;
    QImage m_source;
    QImage m_shown;
    DisplayWindow m_window;
    DisplayWindow m_firstWindow;
};

#endif // OPENIMAGE_H
