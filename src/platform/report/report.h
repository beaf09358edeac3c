#pragma once
// A report: a template from report/ (see reporttemplate.h for its language),
// named variables and the datasets, rendered page by page through
// QTextDocument and QPainter. It previews, prints with or without the print
// dialog, and exports to PDF, HTML, PNG/JPEG, ODT and (the lines) .xlsx.
//
// A template file that is missing or cannot be read is replaced by the
// built-in layout of the same report, after a notice; printing goes on.

#include <QHash>
#include <QMap>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "reportlayouts.h"
#include "reporttemplate.h"
#include "rowspool.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;
class QToolBar;
class QWidget;

namespace report {

class Report {
public:
    // name: the template's base name in report/ ("cgjh" for report/cgjh.html).
    explicit Report(const QString &name);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString name() const { return m_name; }

    // Where the template is read from: report/<name>.html in the program
    // folder, unless another file or a text held in memory is given (the
    // designer previews the text being edited).
    QString templatePath() const;
    void setTemplatePath(const QString &path);
    void setTemplateText(const QString &text);
    // What prints when the template cannot be used. By default the
    // document layout of the name, or a plain list of the lines' columns.
    void setBuiltinLayout(const Layout &layout);
    // The same as a template text, for prints that no layout describes
    // (labels); it wins over the layout.
    void setBuiltinTemplate(const QString &text);
    // The template text of what prints when the template cannot be used;
    // the templates shipped in report/ are made from it.
    QString builtinTemplateText() const;

    // Variables are plain values (no quotes around texts).
    void setVariable(const QString &name, const QString &value);
    void setVariables(const QMap<QString, QString> &values);
    QString variable(const QString &name) const;
    // The lines, and further datasets that a template names.
    void setLines(const Dataset &lines);
    void setDataset(const QString &name, const Dataset &data);
    const Dataset &lines() const;
    // The lines of a list, read from the source at once, one row at a
    // time, under the columns and formats given (and as the dataset of the
    // further name where one is given). Up to a part's rows they are the
    // lines as above; more are held in a temporary file and laid out and
    // painted a part at a time (see longbody.h), at the same memory
    // whatever their number. lines() holds none of them then.
    void setLines(const Dataset &columns, const RowSource &rows, const QString &alsoNamed = QString());
    // The rows of a part (tests make it small).
    static constexpr int kPartRows = 1000;
    void setPartRows(int rows) { m_partRows = std::max(1, rows); }
    // Whether the lines are laid out a part at a time.
    bool isLong() const { return m_spool != nullptr; }
    // The rows of the lines, held or in the file.
    qint64 lineCount() const { return m_spool ? m_spool->rowCount() : lines().rowCount(); }
    // Of such a print: the first row, rows and pages of each part.
    QList<std::array<qint64, 3>> parts();
    // Lays the print out (a long list's parts counted and cut), telling
    // progress how far it is (rows done of total); false where progress
    // stopped it, with nothing laid out. Without a long list it lays out at
    // once and hears nothing. The preview and the prints do it under a
    // progress dialog whose 取消 stops them before any page.
    bool prepare(const std::function<bool(qint64 done, qint64 total)> &progress);

    // A question put once the pages are counted, before the preview or a
    // print goes on (the number of pages): false stops it there. Put once.
    void setPagesQuestion(std::function<bool(int pages)> question) { m_pagesQuestion = std::move(question); }

    // Whether the built-in layout is used (the template could not be), and
    // why. Reading the template happens once, at the first output or the
    // first of these questions, which lay nothing out.
    bool usesBuiltinLayout();
    QString templateProblem();
    QPageLayout pageLayout();
    int pageCount();
    // The codes that print as text because they cannot be barcodes where
    // the template puts them (too long for their place, characters the
    // kind cannot carry). The user is told of them when the report is
    // prepared, unless the caller tells them itself.
    QList<BarcodeProblem> barcodeProblems();
    void setBarcodeProblemsNoticed(bool noticed);
    // The filled-in body (without page header and footer), as HTML with the
    // barcode images embedded.
    QString html();
    QString plainText();

    // Paints every page (or the printer's page range) on a printer or PDF
    // writer, at the page layout of the template. A long list's pages are
    // painted under a progress dialog: false when the user stopped them
    // (a printer's job is then dropped) or the device could not be painted.
    bool render(QPagedPaintDevice *device);
    QImage pageImage(int page, int dpi = 150);

    // Exports; false after a notice when the file cannot be written.
    bool exportPdf(const QString &path);
    bool exportHtml(const QString &path);
    bool exportOdt(const QString &path);
    // One image per page: the first page under the given name, the further
    // ones with _2, _3, ... before the extension. The format follows the
    // extension (png, jpg, jpeg, bmp). Returns the files written.
    QStringList exportImages(const QString &path, int dpi = 150);
    // The lines as a workbook: the columns of the template's lines band with
    // the captions of the table header above it, numbers as numbers; all
    // columns of the lines under their names when there is no such band.
    bool exportXlsx(const QString &path);
    // By the extension of the file name; false for an unknown extension.
    bool exportTo(const QString &path);

    // The preview window (with an export menu), the print dialog, and
    // printing to the default (or a named) printer without dialog.
    void preview(QWidget *parent = nullptr);
    bool printWithDialog(QWidget *parent = nullptr);
    bool printDirect(const QString &printerName = QString());

private:
    struct Prepared;
    void loadTemplate();
    Prepared &prepared();
    // prepare() under a progress dialog over the parent; false when stopped.
    bool preparedShown(QWidget *parent);
    // The progress of a long list's work (counting or painting its pages)
    // under a dialog with the label, whose 取消 makes it false.
    std::function<bool(qint64 done, qint64 total)> longWorkProgress(const QString &label, QWidget *parent);
    // The progress of painting a long list's pages; none for a short one.
    std::function<bool(qint64 done, qint64 total)> pagesProgress();
    // What the print is called where it is shown: its title, else its name.
    QString shownTitle();
    void invalidate();
    // The body as one document, for the files that take the text whole;
    // none for a long list.
    QTextDocument *wholeBody();
    void paintPage(QPainter &painter, int page);
    void previewLong(QWidget *parent);
    void addExports(QToolBar *bar, QWidget *dialog);
    // The lines once, or a long list's a part at a time (each knowing the
    // whole list's count and sums).
    void forEachLinesPart(const std::function<void(const Dataset &part)> &visit);

    QString m_name;
    QString m_templatePath;
    QString m_templateText;
    bool m_hasTemplateText = false;
    Layout m_builtin;
    QString m_builtinText;
    QHash<QString, QString> m_variables;
    QHash<QString, Dataset> m_datasets;
    std::unique_ptr<Prepared> m_prepared;
    std::shared_ptr<RowSpool> m_spool;
    // The lines are a list's rows, handed over one at a time.
    bool m_isList = false;
    std::function<bool(int pages)> m_pagesQuestion;
    Dataset m_spoolColumns;
    QString m_spoolAlias;
    int m_partRows = kPartRows;
    // Heard while prepared() cuts a long list into parts (set by prepare()).
    std::function<bool(qint64, qint64)> m_prepareProgress;
    // The template read once per Report; the notice about it shown once.
    bool m_loaded = false;
    bool m_noticeBarcodeProblems = true;
    Template m_template;
    QString m_problem;
};

}  // namespace report
