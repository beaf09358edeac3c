#pragma once
// Reads back what the exports wrote, below any reader of the program: an
// entry of a zip package, and the cells of a workbook's first sheet as
// they are stored (type and number format included).

#include <QFile>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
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
    QString type;    // "s" shared string, "b" boolean, "" number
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
            formatCodes.insert(st.attributes().value("numFmtId").toString(), st.attributes().value("formatCode").toString());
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
        }
    }
    return cells;
}
