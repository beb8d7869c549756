#!/usr/bin/python3
"""The first frame of a DICOM file as another reader decodes it (pydicom,
with Pillow for JPEG and JPEG 2000): the values the tests hold the
program's decoding against.

Prints one line "grey|rgb ROWS COLUMNS BITS_STORED", then the values in
row order: for grey the modality values (rescale or modality LUT applied),
for colour the red, green and blue samples of each pixel.
Exits 3 when this reader cannot decode the file.

With --tags before the path, prints instead what the file says of its scale,
its directions and its side, one "Keyword=value" line for each such element
present, multiple values joined by "\\", numbers as pydicom reads them.
"""
import sys
import warnings

warnings.simplefilter("ignore")

import numpy
import pydicom
from pydicom.pixel_data_handlers.util import apply_modality_lut, convert_color_space


def main(path):
    ds = pydicom.dcmread(path)
    try:
        pixels = ds.pixel_array
    except Exception as error:  # no handler for the encoding, or broken
        print(error, file=sys.stderr)
        return 3
    frames = int(getattr(ds, "NumberOfFrames", 1) or 1)
    if frames > 1:
        pixels = pixels[0]
    photometric = str(ds.PhotometricInterpretation)
    rows, columns = int(ds.Rows), int(ds.Columns)
    out = sys.stdout
    if int(ds.SamplesPerPixel) == 1 and photometric.startswith("MONOCHROME"):
        values = apply_modality_lut(pixels, ds).astype(numpy.float64).reshape(-1)
        out.write(f"grey {rows} {columns} {int(ds.BitsStored)}\n")
    else:
        if photometric in ("YBR_FULL", "YBR_FULL_422"):
            # pydicom hands over the YBR samples as stored (or as the JPEG
            # decoder left them); JPEG 2000's own transforms are undone.
            pixels = convert_color_space(pixels, "YBR_FULL", "RGB")
        values = pixels.astype(numpy.int64).reshape(-1)
        out.write(f"rgb {rows} {columns} {int(ds.BitsStored)}\n")
    out.write(" ".join(repr(float(v)) if isinstance(v, numpy.floating) else str(int(v)) for v in values))
    out.write("\n")
    return 0


TAGS = ("Modality", "PixelSpacing", "ImagerPixelSpacing", "EstimatedRadiographicMagnificationFactor",
        "PixelSpacingCalibrationType", "PatientOrientation", "ImageOrientationPatient", "ImageLaterality",
        "Laterality", "BodyPartExamined")


def tags(path):
    ds = pydicom.dcmread(path, stop_before_pixels=True)
    for keyword in TAGS:
        if keyword not in ds:
            continue
        try:
            value = ds.data_element(keyword).value
        except Exception:  # a value this reader cannot make a number of
            continue
        values = list(value) if isinstance(value, (list, tuple, pydicom.multival.MultiValue)) else [value]
        print(keyword + "=" + "\\".join(repr(float(v)) if isinstance(v, float) else str(v) for v in values))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "--tags":
        sys.exit(tags(sys.argv[2]))
    sys.exit(main(sys.argv[1]))
