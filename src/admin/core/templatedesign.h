#pragma once
// The report designer's data: which templates it offers, reading and saving
// a template file in report/, and the real data a template is previewed
// with (the newest document of its kind, or the rows of its master list).

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include "outcome.h"

namespace design {

struct TemplateButton {
    QString caption;  // "采购入库单"
    QString base;     // "cgjh": report/cgjh.html
};
struct TemplateGroup {
    QString caption;  // "表单类"
    QList<TemplateButton> buttons;
};
// The groups and buttons the designer window shows.
const QList<TemplateGroup> &templateGroups();

QString templateFile(const QString &base);

struct LoadedTemplate {
    QString text;
    QString notice;  // said when the file is missing or unreadable
};
// The template's text; a missing file gives an empty text and the notice.
LoadedTemplate loadTemplate(const QString &base);
// Writes the template, replacing the file whole; refused with the reason.
Outcome saveTemplate(const QString &base, const QString &text);

struct PreviewData {
    QHash<QString, QString> variables;
    QString linesSql;  // the statement of the lines; "" for none
    QVariantList linesParams;
    QString source;  // what the data is: "单据 CJ2026..." or "" when there is none
};
// Real data for the preview (lower-case variable names): a document template gets the newest document
// of its kind with its header variables and lines; a master-list template
// the rows of its list. Always the firm's variables.
PreviewData previewData(const QString &base);

}  // namespace design
