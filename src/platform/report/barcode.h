#pragma once
// Barcodes drawn by zint, as images that reports and labels place like any
// other picture.

#include <QImage>
#include <QString>

namespace report {

enum class BarcodeKind { Code128, Code39, Ean13, QrCode };

// "code128", "code39", "ean13", "qr" (case-insensitive); false for anything
// else.
bool barcodeKindFromName(const QString &name, BarcodeKind *kind);

// The narrowest bar (module) a barcode is narrowed to when its place is
// too small for it at the width asked for: two dots of a 300 dpi printer,
// which office scanners still read. A code that needs narrower bars does
// not fit its place.
constexpr double kNarrowestModuleMm = 0.17;

struct BarcodeImage {
    QImage image;        // white background, black bars, the text below them
    double widthMm = 0;  // size at which the image is meant to be printed
    double heightMm = 0;
    double moduleMm = 0;  // the width of its narrowest bar at that size
    QString error;        // why nothing was drawn, for the user (what is wrong, what to do); empty on success
    bool isNull() const { return image.isNull(); }
};

// Draws the data as a barcode with the human-readable text below it (a QR
// code has none). heightMm is the height of the whole symbol, moduleMm the
// width of the narrowest bar. EAN-13 takes twelve digits (the check digit
// is added) or thirteen with a correct check digit. Code 128 takes
// printable ASCII only, Code 39 its own digits, letters and few signs, QR
// any text. The image includes the white quiet zones beside the bars that
// scanners need.
//
// With maxWidthMm above 0 the symbol, quiet zones included, is never wider
// than that: its bars are narrowed down to kNarrowestModuleMm, and a code
// that needs still narrower ones is refused with a message naming it. A QR
// code is as high as asked, or larger where its modules would be narrower
// than that.
BarcodeImage drawBarcode(BarcodeKind kind, const QString &data, double heightMm = 15, double moduleMm = 0.33,
                         double maxWidthMm = 0);

// The width of the barcode as drawBarcode draws it without a limit; 0 when
// it cannot be drawn.
double barcodeWidthMm(BarcodeKind kind, const QString &data, double heightMm, double moduleMm);

}  // namespace report
