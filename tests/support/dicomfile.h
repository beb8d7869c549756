#ifndef DICOMFILE_H
#define DICOMFILE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

// A DICOM file written byte by byte, without the library the program reads
// with: what the tests expect of a file is known from what they wrote, not
// from the reader's own idea of it. Binary values are given little-endian;
// the big-endian syntax swaps them on writing.
class DicomFile
{
public:
    enum Syntax { ExplicitLittle, ImplicitLittle, ExplicitBig, Encapsulated };

    static constexpr const char *kSecondaryCapture = "1.2.840.10008.5.1.4.1.1.7";
    static constexpr const char *kDigitalXRay = "1.2.840.10008.5.1.4.1.1.1.1";
    static constexpr const char *kBasicTextReport = "1.2.840.10008.5.1.4.1.1.88.11";

    explicit DicomFile(const QByteArray &sopClass = kSecondaryCapture);

    // The image module: `samples` samples a pixel, `frames` frames; pixels
    // are set with setPixels.
    void setImage(int columns, int rows, int bitsAllocated, int bitsStored, bool isSigned, const QByteArray &photometric,
                  int samples = 1, int frames = 1);
    // A text value (padded to even length as its VR wants).
    void setText(quint16 group, quint16 element, const QByteArray &vr, const QByteArray &value);
    void setUShort(quint16 group, quint16 element, quint16 value);
    // A binary value in little-endian byte order (US, SS, OW, OB, ...).
    void setBinary(quint16 group, quint16 element, const QByteArray &vr, const QByteArray &littleEndian);
    void setSequence(quint16 group, quint16 element, const QList<DicomFile> &items);
    void remove(quint16 group, quint16 element);
    // The Pixel Data value, little-endian; 16-bit samples are words.
    void setPixels(const QByteArray &littleEndian);
    // Encapsulated pixel data: an empty offset table, then these fragments.
    void setFragments(const QList<QByteArray> &fragments);

    // The whole file: preamble, "DICM", the meta group naming `syntaxUid`
    // (the syntax's own when empty), then the dataset.
    QByteArray bytes(Syntax syntax = ExplicitLittle, const QByteArray &syntaxUid = QByteArray()) const;
    bool save(const QString &path, Syntax syntax = ExplicitLittle, const QByteArray &syntaxUid = QByteArray()) const;

    // 16-bit words as little-endian bytes.
    static QByteArray words(const QVector<quint16> &values);

private:
    struct Element
    {
        QByteArray vr;
        QByteArray value;
        QList<DicomFile> items;
        bool encapsulated = false;
        QList<QByteArray> fragments;
    };
    QByteArray dataset(bool explicitVr, bool bigEndian) const;
    static QByteArray element(quint32 tag, const Element &e, bool explicitVr, bool bigEndian);

    QByteArray m_sopClass;
    QMap<quint32, Element> m_elements;
};

#endif // DICOMFILE_H
