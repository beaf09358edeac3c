#pragma once
// Reads back what the exports wrote, below any reader of the program: an
// entry of a zip package, and the cells of a workbook's first sheet as
// they are stored (type and number format included). And writes workbooks
// part by part, for what the common producers never write: inline strings,
// formulas without their results, odd part names.

#include <QFile>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>
#include <QXmlStreamReader>
#include <zip.h>

inline QByteArray zipEntry(const QString &file, const char *entry)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(archive, entry, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(archive, entry, 0)) {
            data.resize(qsizetype(st.size));
            data.resize(qsizetype(qMax<zip_int64_t>(0, zip_fread(f, data.data(), st.size))));
            zip_fclose(f);
        }
    }
    zip_close(archive);
    return data;
}

struct SheetCell {
    QString text;    // the stored value, strings resolved
    QString type;    // "s" a text (shared or inline), "b" boolean, "" number
    QString format;  // the number format code of a custom format ("yyyy-mm-dd"), else empty
};

// The cells of the first sheet by reference ("A1").
inline QMap<QString, SheetCell> readSheet(const QString &file)
{
    QStringList strings;
    QXmlStreamReader ss(zipEntry(file, "xl/sharedStrings.xml"));
    QString current;
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == u"si")
            current.clear();
        else if (ss.isStartElement() && ss.name() == u"t")
            current += ss.readElementText();
        else if (ss.isEndElement() && ss.name() == u"si")
            strings << current;
    }

    // Styles: the custom number formats by id, and each cell style's format.
    QHash<QString, QString> formatCodes;
    QStringList styleFormats;
    QXmlStreamReader st(zipEntry(file, "xl/styles.xml"));
    bool inCellXfs = false;
    while (!st.atEnd()) {
        st.readNext();
        if (st.isStartElement() && st.name() == u"numFmt")
            formatCodes.insert(st.attributes().value("numFmtId").toString(),
                               st.attributes().value("formatCode").toString());
        else if (st.isStartElement() && st.name() == u"cellXfs")
            inCellXfs = true;
        else if (st.isEndElement() && st.name() == u"cellXfs")
            inCellXfs = false;
        else if (inCellXfs && st.isStartElement() && st.name() == u"xf")
            styleFormats << formatCodes.value(st.attributes().value("numFmtId").toString());
    }

    QMap<QString, SheetCell> cells;
    QXmlStreamReader xml(zipEntry(file, "xl/worksheets/sheet1.xml"));
    QString ref, type, format;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"c") {
            ref = xml.attributes().value("r").toString();
            type = xml.attributes().value("t").toString();
            format = styleFormats.value(xml.attributes().value("s").toInt());
        } else if (xml.isStartElement() && xml.name() == u"v") {
            const QString v = xml.readElementText();
            cells[ref] = {type == "s" ? strings.value(v.toInt()) : v, type, format};
        } else if (xml.isStartElement() && xml.name() == u"t" && type == "inlineStr") {
            // A text written in the cell itself, as a workbook written row
            // by row has its texts.
            cells[ref].text += xml.readElementText();
            cells[ref].type = QStringLiteral("s");
            cells[ref].format = format;
        }
    }
    return cells;
}

// ---- writing ------------------------------------------------------------

// A zip package of the given parts; false when it cannot be written.
inline bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    // libzip reads the buffers when the archive is closed.
    for (const auto &part : parts) {
        zip_source_t *source = zip_source_buffer(zip, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        if (zip_file_add(zip, part.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

inline const QByteArray kRootRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// A worksheet part around the rows of its sheetData.
// dimension: the used range the sheet declares ahead of its rows ("A1:B9"),
// none when empty.
inline QString sheetXml(const QString &rows, const QString &dimension = {})
{
    return QStringLiteral(
               R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)") +
           (dimension.isEmpty() ? QString() : QStringLiteral(R"(<dimension ref="%1"/>)").arg(dimension)) +
           QStringLiteral("<sheetData>") + rows + QStringLiteral("</sheetData></worksheet>");
}

// Cells of a handmade sheet: text (inline, escaped), a number, and a
// formula without a stored result, as programs that do not compute their
// workbooks write it.
inline QString textCell(const QString &ref, const QString &text)
{
    return QStringLiteral(R"(<c r="%1" t="inlineStr"><is><t>%2</t></is></c>)").arg(ref, text.toHtmlEscaped());
}
inline QString numberCell(const QString &ref, const QString &number)
{
    return QStringLiteral(R"(<c r="%1"><v>%2</v></c>)").arg(ref, number);
}
inline QString uncomputedCell(const QString &ref, const QString &formula)
{
    return QStringLiteral(R"(<c r="%1"><f>%2</f></c>)").arg(ref, formula.toHtmlEscaped());
}
inline QString sheetRow(int number, const QStringList &cells)
{
    return QStringLiteral(R"(<row r="%1">)").arg(number) + cells.join(QString()) + QStringLiteral("</row>");
}
// A row of texts from column A on.
inline QString textRow(int number, const QStringList &texts)
{
    QStringList cells;
    for (int c = 0; c < texts.size(); ++c)
        if (!texts[c].isEmpty())
            cells << textCell(QChar(u'A' + c) + QString::number(number), texts[c]);
    return sheetRow(number, cells);
}

// A workbook of one sheet ("Sheet1") with the given rows.
inline bool writeOneSheetWorkbook(const QString &path, const QString &rows, const QString &dimension = {})
{
    const QByteArray workbook =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        R"(<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray workbookRels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(</Relationships>)";
    return writeZip(path, {{QStringLiteral("_rels/.rels"), kRootRels},
                           {QStringLiteral("xl/workbook.xml"), workbook},
                           {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
                           {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows, dimension).toUtf8()}});
}

// The bytes written to a file of that name in the folder; its path.
inline QString writtenFile(const QString &folder, const char *name, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + QString::fromUtf8(name);
    QFile f(path);
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// A .xls file whose first worksheet's DIMENSION record declares rows 0 to
// endRow - 1 and columns 0 to endColumn - 1, whatever cells it holds. An
// Excel 97 (BIFF8) record counts rows in 32 bits; an Excel 5.0/95 (BIFF5)
// one in 16.
inline QByteArray xlsDeclaring(const QString &file, quint32 endRow, quint16 endColumn)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // The BOF of a worksheet, then the record 0x0200 of 14 (BIFF8) or 10
    // (BIFF5) bytes.
    const bool biff5 = !bytes.contains(QByteArray("\x09\x08\x10\x00\x00\x06\x10\x00", 8));
    const qsizetype sheet = biff5 ? bytes.indexOf(QByteArray("\x09\x08\x08\x00\x00\x05\x10\x00", 8))
                                  : bytes.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06\x10\x00", 8));
    const qsizetype at =
        sheet < 0 ? -1 : bytes.indexOf(biff5 ? QByteArray("\x00\x02\x0A\x00", 4) : QByteArray("\x00\x02\x0E\x00", 4), sheet);
    if (at < 0 || (biff5 && endRow > 0xFFFF))
        return {};
    const auto put = [&bytes](qsizetype where, quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[where + i] = char((value >> (8 * i)) & 0xFF);
    };
    const int rowSize = biff5 ? 2 : 4;
    put(at + 4, 0, rowSize);
    put(at + 4 + rowSize, endRow, rowSize);
    put(at + 4 + 2 * rowSize, 0, 2);
    put(at + 6 + 2 * rowSize, endColumn, 2);
    return bytes;
}

// A workbook of one sheet laid out the way openpyxl writes one: content
// types, document properties, styles, texts as inline strings, numbers
// typed "n", and a formula with an empty stored value (openpyxl computes
// nothing): <f>…</f><v></v>, or <v/> as its other writer has it.
inline QString openpyxlText(const QString &ref, const QString &text)
{
    return QStringLiteral(R"(<c r="%1" t="inlineStr"><is><t>%2</t></is></c>)").arg(ref, text.toHtmlEscaped());
}
inline QString openpyxlNumber(const QString &ref, const QString &number)
{
    return QStringLiteral(R"(<c r="%1" t="n"><v>%2</v></c>)").arg(ref, number);
}
inline QString openpyxlFormula(const QString &ref, const QString &formula, bool selfClosing = false)
{
    return QStringLiteral(R"(<c r="%1"><f>%2</f>%3</c>)")
        .arg(ref, formula.toHtmlEscaped(), selfClosing ? QStringLiteral("<v/>") : QStringLiteral("<v></v>"));
}
// Rows of such cells, numbered from 1.
inline bool writeOpenpyxlWorkbook(const QString &path, const QList<QStringList> &rows)
{
    QString data;
    for (int r = 0; r < rows.size(); ++r)
        data += sheetRow(r + 1, rows[r]);
    const QByteArray contentTypes =
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
        R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
        R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>)";
    const QByteArray rootRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/></Relationships>)";
    const QByteArray workbook =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><workbookPr/>)"
        R"(<workbookProtection/><bookViews><workbookView visibility="visible" minimized="0" showHorizontalScroll="1" )"
        R"(showVerticalScroll="1" showSheetTabs="1" tabRatio="600" firstSheet="0" activeTab="0" autoFilterDateGrouping="1"/>)"
        R"(</bookViews><sheets><sheet xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
        R"(name="Sheet" sheetId="1" state="visible" r:id="rId1"/></sheets><definedNames/><calcPr calcId="124519" fullCalcOnLoad="1"/></workbook>)";
    const QByteArray workbookRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml" Id="rId1"/>)"
        R"(<Relationship Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml" Id="rId2"/></Relationships>)";
    const QByteArray styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="0"/>)"
        R"(<fonts count="1"><font><name val="Calibri"/><family val="2"/><color theme="1"/><sz val="11"/><scheme val="minor"/></font></fonts>)"
        R"(<fills count="2"><fill><patternFill/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
        R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
        R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" pivotButton="0" quotePrefix="0" xfId="0"/></cellXfs>)"
        R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0" hidden="0"/></cellStyles></styleSheet>)";
    const QByteArray sheet =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetPr><outlinePr summaryBelow="1" summaryRight="1"/>)"
        R"(<pageSetUpPr/></sheetPr><dimension ref="A1"/><sheetViews><sheetView workbookViewId="0"><selection activeCell="A1" sqref="A1"/>)"
        R"(</sheetView></sheetViews><sheetFormatPr baseColWidth="8" defaultRowHeight="15"/><sheetData>)" +
        data.toUtf8() +
        R"(</sheetData><pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/></worksheet>)";
    return writeZip(
        path,
        {{QStringLiteral("[Content_Types].xml"), contentTypes},
         {QStringLiteral("_rels/.rels"), rootRels},
         {QStringLiteral("docProps/app.xml"),
          R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Microsoft Excel</Application></Properties>)"},
         {QStringLiteral("docProps/core.xml"),
          R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:creator>openpyxl</dc:creator></cp:coreProperties>)"},
         {QStringLiteral("xl/workbook.xml"), workbook},
         {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
         {QStringLiteral("xl/styles.xml"), styles},
         {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
}
