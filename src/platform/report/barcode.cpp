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
    else if (n == QLatin1String("qr") || n == QLatin1String("qrcode"))
        *kind = BarcodeKind::QrCode;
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
                return QStringLiteral(
                           "条码“%1”含有汉字或其他Code 128不能表示的字符“%2”。Code 128条码只能包含英文字母、数字、空格和常用符号，请修改条码内容。")
                    .arg(data, ch.unicode() < 0x20 ? QStringLiteral("控制字符") : QString(ch));
        break;
    case BarcodeKind::Code39:
        for (QChar ch : data)
            if (!kCode39Characters.contains(ch))
                return QStringLiteral(
                           "条码“%1”含有Code 39不能表示的字符“%2”。Code 39条码只能包含数字、英文字母、空格和“-.$/+%”，请修改条码内容或改用Code 128条码。")
                    .arg(data, ch.unicode() < 0x20 ? QStringLiteral("控制字符") : QString(ch));
        break;
    case BarcodeKind::Ean13: {
        bool digits = data.size() == 12 || data.size() == 13;
        for (QChar ch : data)
            digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (!digits)
            return QStringLiteral(
                       "条码“%1”不是EAN-13条码：EAN-13条码须为12位或13位数字，请修改条码内容或改用Code 128条码。")
                .arg(data);
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += (data.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
        const int check = (10 - sum % 10) % 10;
        if (data.size() == 13 && data.at(12).unicode() - '0' != check)
            return QStringLiteral("EAN-13条码“%1”的校验位不对（应为%2），请核对条码，或只输入前12位，由系统补上校验位。")
                .arg(data)
                .arg(check);
        break;
    }
    case BarcodeKind::QrCode:
        break;
    }
    return QString();
}

QString kindName(BarcodeKind kind)
{
    switch (kind) {
    case BarcodeKind::Code128:
        return QStringLiteral("Code 128");
    case BarcodeKind::Code39:
        return QStringLiteral("Code 39");
    case BarcodeKind::Ean13:
        return QStringLiteral("EAN-13");
    case BarcodeKind::QrCode:
        return QStringLiteral("QR");
    }
    return QString();
}

using Symbol = std::unique_ptr<zint_symbol, void (*)(zint_symbol *)>;

// The symbol of the data, its bars heightModules high; null when zint
// cannot encode it.
Symbol encode(BarcodeKind kind, const QByteArray &bytes, double heightModules)
{
    Symbol symbol(ZBarcode_Create(), ZBarcode_Delete);
    switch (kind) {
    case BarcodeKind::Code128:
        symbol->symbology = BARCODE_CODE128;
        break;
    case BarcodeKind::Code39:
        symbol->symbology = BARCODE_CODE39;
        break;
    case BarcodeKind::Ean13:
        symbol->symbology = BARCODE_EANX;
        break;
    case BarcodeKind::QrCode:
        symbol->symbology = BARCODE_QRCODE;
        // The text's UTF-8 bytes as they are, which scanners read back as
        // the text; zint would otherwise turn Chinese into Shift JIS.
        symbol->input_mode = DATA_MODE;
        break;
    }
    symbol->show_hrt = kind != BarcodeKind::QrCode;
    // The white margins a scanner needs to find where the bars begin and
    // end (ten modules each side for Code 128 and Code 39, the EAN margins
    // beside its digits, four modules around a QR code) belong to the
    // image, so that a cell border or a neighbouring text never comes
    // closer to the bars.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    if (kind != BarcodeKind::QrCode)
        symbol->height = float(heightModules);
    const int error = ZBarcode_Encode_and_Buffer_Vector(symbol.get(),
                                                        reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                        int(bytes.size()), 0);
    if (error >= ZINT_ERROR || !symbol->vector)
        return Symbol(nullptr, ZBarcode_Delete);
    return symbol;
}

// Vector units: two per module.
constexpr double kUnitsPerModule = 2;

// The symbol of a barcode and the width of its modules at the size it is
// printed, or why it cannot be printed.
struct Plan {
    Symbol symbol{nullptr, ZBarcode_Delete};
    double module = 0;
    QString error;
};

Plan plan(BarcodeKind kind, const QString &data, double heightMm, double moduleMm, double maxWidthMm)
{
    Plan p;
    if (data.isEmpty()) {
        p.error = QStringLiteral("条码内容为空，请填写条码。");
        return p;
    }
    p.error = refusal(kind, data);
    if (!p.error.isEmpty())
        return p;
    // What the checks above let through fails only for its length.
    const auto tooLong = [&]() -> Plan {
        Plan refused;
        refused.error = QStringLiteral("条码“%1”太长，%2条码容纳不下。请缩短条码内容。").arg(data, kindName(kind));
        return refused;
    };
    const QByteArray bytes = data.toUtf8();
    // Encoded once to learn how many modules wide the symbol is.
    p.symbol = encode(kind, bytes, 50);
    if (!p.symbol)
        return tooLong();
    const double modules = p.symbol->vector->width / kUnitsPerModule;
    p.module = std::max(moduleMm, 0.1);
    if (kind == BarcodeKind::QrCode)
        p.module = std::max(heightMm / modules, kNarrowestModuleMm);
    if (maxWidthMm > 0 && modules * p.module > maxWidthMm) {
        p.module = maxWidthMm / modules;
        if (p.module < kNarrowestModuleMm) {
            p.error = QStringLiteral("条码“%1”太长，印不下：连同两侧必需的空白，它至少要%2毫米宽，这里只有%3毫米。"
                                     "请缩短条码内容，或在报表模板中给条码留出更宽的位置。")
                          .arg(data, QString::number(modules * kNarrowestModuleMm, 'f', 1),
                               QString::number(maxWidthMm, 'f', 1));
            p.symbol.reset();
            return p;
        }
    }
    // The bars take what the text below them leaves of the height (about
    // ten modules).
    if (kind != BarcodeKind::QrCode && !(p.symbol = encode(kind, bytes, std::max(10.0, heightMm / p.module - 10))))
        return tooLong();
    return p;
}

}  // namespace

double barcodeWidthMm(BarcodeKind kind, const QString &data, double heightMm, double moduleMm)
{
    const Plan p = plan(kind, data, heightMm, moduleMm, 0);
    return p.symbol ? p.symbol->vector->width / kUnitsPerModule * p.module : 0;
}

BarcodeImage drawBarcode(BarcodeKind kind, const QString &data, double heightMm, double moduleMm, double maxWidthMm)
{
    BarcodeImage result;
    const Plan p = plan(kind, data, heightMm, moduleMm, maxWidthMm);
    if (!p.symbol) {
        result.error = p.error;
        return result;
    }
    const double module = p.module;

    // Drawn at eight pixels per module, which prints sharp at the usual
    // sizes.
    const zint_vector *v = p.symbol->vector;
    constexpr double kPixelsPerUnit = 4;
    QImage image(int(std::ceil(v->width * kPixelsPerUnit)), int(std::ceil(v->height * kPixelsPerUnit)),
                 QImage::Format_RGB32);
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
    result.widthMm = v->width / kUnitsPerModule * module;
    result.heightMm = v->height / kUnitsPerModule * module;
    result.moduleMm = module;
    return result;
}

}  // namespace report
