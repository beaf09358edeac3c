#include "mainform.h"

#include <QLabel>
#include <QStatusBar>

#include "productinfo.h"

TF_MainForm::TF_MainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("F_MainForm"));
    const ProductInfo &info = productInfo();
    setWindowTitle(info.titleWord + QStringLiteral("仓库管理系统 ") + info.version);
    setCentralWidget(new QWidget(this));
    RzStatusPane_Rj = new QLabel(info.titleWord + QStringLiteral("软件"), this);
    statusBar()->addWidget(RzStatusPane_Rj);
    resize(1024, 700);
}
