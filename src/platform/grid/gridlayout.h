#pragma once
// Grid layouts kept across runs: the user arranges the columns of a list
// (order, widths, which columns show) and stores the arrangement with the
// grid's command "定义列表布局(&B)" in Layout/<grid>.ini beside the program.
// The first use of the command explains the procedure in the hint dialog;
// once the user confirmed it, the next use stores the layout.
//
// The run-wide flag layoutHintOk ("1" after the user confirmed the hint,
// empty otherwise) belongs to the runtime record of the engine, which the
// platform does not see: the routines take it by reference.

#include <QDialog>
#include <QString>

class DataGrid;

// The hint dialog: created on first use and kept for the rest of the run.
class TF_GridMsg : public QDialog {
    Q_OBJECT
public:
    static TF_GridMsg *instance();

    // Shows the hint modally. The flag is emptied when the dialog opens and
    // becomes "1" when the user confirms with "确定(F5)"; "退出(Esc)" leaves
    // it empty.
    void showHint(QString &layoutHintOk);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit TF_GridMsg(QWidget *parent = nullptr);
};

// Layout/<gridName>.ini in the user's data folder.
QString gridLayoutFile(const QString &gridName);

// The hint, then the grid's automatic column width off, so that the user
// sizes the columns by hand.
void showLayoutHint(DataGrid *grid, QString &layoutHintOk);

// Stores the grid's arrangement in its file (creating the folder Layout
// when missing, replacing what the file held), confirms "布局调整成功！"
// and empties the flag. A folder or file that cannot be written raises
// std::runtime_error naming the file, for the application's handler.
void saveGridLayout(const QString &gridName, DataGrid *grid, QString &layoutHintOk);

// Empties the flag. When the file exists and can be read, switches the
// automatic column width off and restores the stored arrangement. A
// missing file, one that cannot be read, or one that hides every column
// gives the designed layout without a message. Returns whether a stored layout was applied.
bool loadGridLayout(const QString &gridName, DataGrid *grid, QString &layoutHintOk);

// The command "定义列表布局(&B)": the hint while the flag is not "1", the
// save once it is.
void runLayoutCommand(const QString &gridName, DataGrid *grid, QString &layoutHintOk);

// The file format below the routines: the arrangement as text, and back.
// readGridLayout leaves the grid untouched and returns false when the
// text is not a layout of this program, or one that would show no column.
QByteArray writeGridLayout(const DataGrid *grid);
bool readGridLayout(const QByteArray &text, DataGrid *grid);
