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

namespace {

const QString kCode39Characters = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-. $/+%");

// Why the data cannot be drawn in the symbology, in the user's words; empty
// when it can. Checked here rather than left to zint, whose refusals are
// English, and which would take UTF-8 bytes for Latin-1 characters in Code
// 128 and print them garbled under the bars.
QString refusal(BarcodeKind kind, const QString &data)
{
    switch (kind) {
    case BarcodeKind::Code128:
        for (QChar ch : data)
            if (ch.unicode() < 0x20 || ch.unicode() > 0x7E)
                return QStringLiteral("条码“%1”含有汉字或其他Code 128不能表示的字符“%2”。Code 128条码只能包含英文字母、数字、空格和常用符号，请修改条码内容。")
                    .arg(data, ch.unicode() < 0x20 ? QStringLiteral("控制字符") : QString(ch));
        break;
    case BarcodeKind::Code39:
        for (QChar ch : data)
            if (!kCode39Characters.contains(ch))
                return QStringLiteral("条码“%1”含有Code 39不能表示的字符“%2”。Code 39条码只能包含数字、英文字母、空格和“-.$/+%”，请修改条码内容或改用Code 128条码。")
                    .arg(data, ch.unicode() < 0x20 ? QStringLiteral("控制字符") : QString(ch));
        break;
    case BarcodeKind::Ean13: {
        bool digits = data.size() == 12 || data.size() == 13;
        for (QChar ch : data)
            digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (!digits)
            return QStringLiteral("条码“%1”不是EAN-13条码：EAN-13条码须为12位或13位数字，请修改条码内容或改用Code 128条码。").arg(data);
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += (data.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
        const int check = (10 - sum % 10) % 10;
        if (data.size() == 13 && data.at(12).unicode() - '0' != check)
            return QStringLiteral("EAN-13条码“%1”的校验位不对（应为%2），请核对条码，或只输入前12位，由系统补上校验位。").arg(data).arg(check);
        break;
    }
    }
    return QString();
}

}  // namespace

BarcodeImage drawBarcode(BarcodeKind kind, const QString &data, double heightMm, double moduleMm)
{
    BarcodeImage result;
    if (data.isEmpty()) {
        result.error = QStringLiteral("条码内容为空，请填写条码。");
        return result;
    }
    result.error = refusal(kind, data);
    if (!result.error.isEmpty())
        return result;
    moduleMm = std::max(moduleMm, 0.1);
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    switch (kind) {
    case BarcodeKind::Code128: symbol->symbology = BARCODE_CODE128; break;
    case BarcodeKind::Code39: symbol->symbology = BARCODE_CODE39; break;
    case BarcodeKind::Ean13: symbol->symbology = BARCODE_EANX; break;
    }
    symbol->show_hrt = 1;
    // The white margins a scanner needs to find where the bars begin and
    // end (ten modules each side for Code 128 and Code 39, the EAN margins
    // beside its digits) belong to the image, so that a cell border or
    // a neighbouring text never comes closer to the bars.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    // The bars take what the text below them leaves of the height (about
    // ten modules).
    symbol->height = float(std::max(10.0, heightMm / moduleMm - 10));
    const QByteArray bytes = data.toUtf8();
    const int error = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                        int(bytes.size()), 0);
    if (error >= ZINT_ERROR || !symbol->vector) {
        // What the checks above let through fails only for its length.
        result.error = QStringLiteral("条码“%1”太长，无法生成（%2）。请缩短条码内容。").arg(data, QString::fromUtf8(symbol->errtxt));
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
