#pragma once
// Barcodes drawn by zint, as images that reports and labels place like any
// other picture.

#include <QImage>
#include <QString>

namespace report {

enum class BarcodeKind { Code128, Code39, Ean13 };

// "code128", "code39", "ean13" (case-insensitive); false for anything else.
bool barcodeKindFromName(const QString &name, BarcodeKind *kind);

struct BarcodeImage {
    QImage image;      // white background, black bars, the text below them
    double widthMm = 0;   // size at which the image is meant to be printed
    double heightMm = 0;
    QString error;     // why nothing was drawn, for the user (what is wrong, what to do); empty on success
    bool isNull() const { return image.isNull(); }
};

// Draws the data as a barcode with the human-readable text below it.
// heightMm is the height of the whole symbol, moduleMm the width of the
// narrowest bar. EAN-13 takes twelve digits (the check digit is added) or
// thirteen with a correct check digit. Code 128 takes printable ASCII only,
// Code 39 its own digits, letters and few signs. The image includes the
// white quiet zones beside the bars that scanners need.
BarcodeImage drawBarcode(BarcodeKind kind, const QString &data, double heightMm = 15, double moduleMm = 0.33);

}  // namespace report
