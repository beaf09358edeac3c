#pragma once
// The Excel import wizards: panels shown one at a time with their own
// buttons, the workbook chooser, the link to the shipped template, and the
// base the goods, supplier and customer wizard (masterdata) and the
// document imports build on.

#include <QPushButton>
#include <QString>
#include <optional>

#include "importsheet.h"
#include "keyeddialog.h"

class QIcon;
class QLabel;
class QLayout;
class QStackedWidget;
class QVBoxLayout;

// The first worksheet of the workbook (in tab order, whatever its name) as
// the imports read it; a file that cannot be read shows the reader's reason
// and gives nothing.
std::optional<ImportSheet> readImportWorkbook(const QString &path);

// The link "软件提供的Excel模板" to a template in the program folder's
// 模板文件 (red under the mouse); a click opens it with the desktop.
QLabel *templateLink(const QString &fileName, QWidget *parent);

// Panels shown one at a time, each with its buttons below.
class ImportWizard : public KeyedDialog {
    Q_OBJECT
public:
    explicit ImportWizard(QWidget *parent = nullptr);

    int currentPage() const;
    void showPage(int page);
    // The path the chooser gives (a test sets it; empty: ask the user).
    void setNextWorkbook(const QString &path) { m_nextWorkbook = path; }

    // The icon of a document import's row status: 0 correct, 1 imported
    // with a doubt, 2 not imported.
    QIcon statusIcon(int status) const;

protected:
    // A new panel: its layout, to be filled; returns its index in addPage.
    QVBoxLayout *newPage(QWidget **page);
    // The document imports' first panel's group "第一步：准备导入数据": the
    // instructions with the link to the template file.
    QWidget *documentInstructions(QWidget *page, const QString &templateFile);
    // The legend of the status icons above a document import's rows.
    QLayout *statusLegend(QWidget *parent);
    int addPage(QWidget *page);
    // The workbook to open: the test's path, else the open dialog's choice
    // (empty when cancelled).
    QString chooseWorkbook();

private:
    QStackedWidget *m_pages;
    QString m_nextWorkbook;
};
