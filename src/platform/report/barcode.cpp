#include "barcode.h"

#include <QFont>
#include <QPainter>

#include <memory>
#include <zint.h>

namespace report {

bool barcodeKindFromName(const QString &name, BarcodeKind *kind)
{
    const QString n = name.trimmed().toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (n == QLatin1String("code128"))
        *kind = BarcodeKind::Code128;
    else if (n == QLatin1String("code39"))
        *kind = BarcodeKind::Code39;
    else if (n == QLatin1String("ean13"))
        *kind = BarcodeKind::Ean13;
    else
        return false;
    return true;
}

BarcodeImage drawBarcode(BarcodeKind kind, const QString &data, double heightMm, double moduleMm)
{
    BarcodeImage result;
    if (data.isEmpty()) {
        result.error = QStringLiteral("条码内容为空");
        return result;
    }
    moduleMm = std::max(moduleMm, 0.1);
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    switch (kind) {
    case BarcodeKind::Code128: symbol->symbology = BARCODE_CODE128; break;
    case BarcodeKind::Code39: symbol->symbology = BARCODE_CODE39; break;
    case BarcodeKind::Ean13: symbol->symbology = BARCODE_EANX; break;
    }
    if (kind == BarcodeKind::Ean13 && data.size() != 12 && data.size() != 13) {
        result.error = QStringLiteral("EAN-13条码须为12或13位数字");
        return result;
    }
    symbol->show_hrt = 1;
    // The bars take what the text below them leaves of the height (about
    // ten modules).
    symbol->height = float(std::max(10.0, heightMm / moduleMm - 10));
    const QByteArray bytes = data.toUtf8();
    const int error = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                        int(bytes.size()), 0);
    if (error >= ZINT_ERROR || !symbol->vector) {
        result.error = QString::fromUtf8(symbol->errtxt);
        return result;
    }

    // Vector units: two per module. Drawn at eight pixels per module, which
    // prints sharp at the usual sizes.
    const zint_vector *v = symbol->vector;
    constexpr double kPixelsPerUnit = 4;
    QImage image(int(std::ceil(v->width * kPixelsPerUnit)), int(std::ceil(v->height * kPixelsPerUnit)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(kPixelsPerUnit, kPixelsPerUnit);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
        painter.fillRect(QRectF(r->x, r->y, r->width, r->height), r->colour == 8 ? Qt::white : Qt::black);
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(std::max(1, int(s->fsize * 0.8 * kPixelsPerUnit)));
        painter.save();
        painter.scale(1 / kPixelsPerUnit, 1 / kPixelsPerUnit);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const double width = painter.fontMetrics().horizontalAdvance(text);
        double x = s->x * kPixelsPerUnit;
        if (s->halign == 0)
            x -= width / 2;
        else if (s->halign == 2)
            x -= width;
        painter.drawText(QPointF(x, s->y * kPixelsPerUnit), text);
        painter.restore();
    }
    painter.end();

    result.image = image;
    result.widthMm = v->width / 2 * moduleMm;
    result.heightMm = v->height / 2 * moduleMm;
    return result;
}

}  // namespace report
