#include "importwizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QIcon>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "categorytree.h"
#include "combos.h"
#include "dberror.h"
#include "dialoglayout.h"
#include "excelreader.h"
#include "importprogress.h"
#include "messages.h"
#include "programfolder.h"

namespace {

// The template link: blue, red while the mouse is over it.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &file, QWidget *parent) : QLabel(QStringLiteral("软件提供的Excel模板"), parent), m_file(file)
    {
        setCursor(Qt::PointingHandCursor);
        paint(false);
    }

protected:
    void enterEvent(QEnterEvent *) override { paint(true); }
    void leaveEvent(QEvent *) override { paint(false); }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        QDesktopServices::openUrl(QUrl::fromLocalFile(ProgramFolder::file(QStringLiteral("模板文件/") + m_file)));
    }

private:
    void paint(bool hover) { setStyleSheet(hover ? "color: red; text-decoration: underline" : "color: blue; text-decoration: underline"); }
    QString m_file;
};

}  // namespace

std::optional<ImportSheet> readImportWorkbook(const QString &path)
{
    try {
        const excel::Sheet sheet = excel::readFirstSheet(path);
        ImportSheet s;
        s.captions = sheet.captions();
        s.captionRow = sheet.captionRowNumber();
        s.rows.reserve(sheet.rowCount());
        s.rowNumbers.reserve(sheet.rowCount());
        for (int r = 0; r < sheet.rowCount(); ++r) {
            QStringList cells;
            cells.reserve(sheet.columnCount());
            for (int c = 0; c < sheet.columnCount(); ++c) {
                cells << sheet.cell(r, c);
                if (const QString ref = sheet.uncomputedCell(r, c); !ref.isEmpty())
                    s.uncomputed.insert({r, c}, ref);
            }
            s.rows << cells;
            s.rowNumbers << sheet.rowNumber(r);
        }
        return s;
    } catch (const DbError &e) {
        // The reader says what is wrong with the file (not a workbook,
        // damaged, protected by a password) and what to do.
        messages::notice(e.message());
        return std::nullopt;
    }
}

QLabel *templateLink(const QString &fileName, QWidget *parent)
{
    return new LinkLabel(fileName, parent);
}

// ---- ImportWizard ----------------------------------------------------------

ImportWizard::ImportWizard(QWidget *parent) : KeyedDialog(parent)
{
    m_pages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

int ImportWizard::currentPage() const { return m_pages->currentIndex(); }

void ImportWizard::showPage(int page) { m_pages->setCurrentIndex(page); }

QVBoxLayout *ImportWizard::newPage(QWidget **page)
{
    *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(*page);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

int ImportWizard::addPage(QWidget *page) { return m_pages->addWidget(page); }

QString ImportWizard::chooseWorkbook()
{
    if (!m_nextWorkbook.isEmpty())
        return std::exchange(m_nextWorkbook, QString());
    return QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(),
                                        QStringLiteral("Excel 工作簿 (*.xlsx);;Excel 97-2003 工作簿 (*.xls)"));
}

QIcon ImportWizard::statusIcon(int status) const
{
    static const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxWarning,
                                                     QStyle::SP_MessageBoxCritical};
    return style()->standardIcon(pixmaps[qBound(0, status, 2)]);
}

QWidget *ImportWizard::documentInstructions(QWidget *page, const QString &templateFile)
{
    auto *group = new QGroupBox(QStringLiteral("第一步：准备导入数据"), page);
    auto *g = new QVBoxLayout(group);
    g->addWidget(boldLabel(group, QStringLiteral("操作说明：")));
    auto *line1 = new QHBoxLayout;
    line1->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), group));
    line1->addWidget(templateLink(templateFile, group));
    line1->addWidget(new QLabel(QStringLiteral("中的数据格式一致。"), group));
    line1->addStretch();
    g->addLayout(line1);
    for (const char *text : {"      否则，会导致导入操作失败。",
                             "2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个",
                             "      操作步骤的面板。",
                             "3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。",
                             "      此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮",
                             "      导入正确的数据记录。", "4、导入操作完成。点击“完成”按钮，结束当前导入操作。"})
        g->addWidget(new QLabel(QString::fromUtf8(text), group));
    g->addStretch();
    return group;
}

QLayout *ImportWizard::statusLegend(QWidget *parent)
{
    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("符号："), parent));
    const QString texts[] = {QStringLiteral("表示数据正确"), QStringLiteral("表示数据存在问题，但可导入"),
                             QStringLiteral("表示不可导入")};
    for (int status = 0; status < 3; ++status) {
        auto *icon = new QLabel(parent);
        icon->setPixmap(statusIcon(status).pixmap(16, 16));
        legend->addWidget(icon);
        legend->addWidget(new QLabel(texts[status], parent));
        legend->addSpacing(12);
    }
    legend->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), parent));
    legend->addStretch();
    return legend;
}
