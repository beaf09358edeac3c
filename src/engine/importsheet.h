#pragma once
// The cells of a workbook's first worksheet as the imports work with them:
// the header row's captions and the data rows below, every cell as text.
// The screens read the workbook (platform/excel) and hand this over, so that
// the import logic stays free of files and widgets and runs the same from a
// test.

#include <QList>
#include <QString>
#include <QStringList>

// A sheet without data rows to import.
inline const QString kImportNoDataText = QStringLiteral("模板中没有数据，不能进行导入操作！");
// A file that cannot be read as a workbook.
inline const QString kImportNotExcelText = QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");

struct ImportSheet {
    QStringList captions;
    QList<QStringList> rows;

    int columnCount() const { return int(captions.size()); }
    int rowCount() const { return int(rows.size()); }
    // Empty for a column that no field maps to (-1) or beyond the row.
    QString cell(int row, int column) const
    {
        if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
            return {};
        return rows[row][column];
    }
};
