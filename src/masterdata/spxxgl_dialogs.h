#pragma once
// The small dialogs of the goods list: the class picker TF_Spxxgl_Class
// ("修改商品类别"), the category move TF_Spxxgl_Move ("商品类别移动"), the
// batch delete TF_Spxxgl_Dele ("批量删除商品"), the pinyin code
// TF_Spxxgl_JmModi ("简码修改") and the batch level prices TF_Spxxgl_Pfj
// ("批量定义批发价"). Each is created on first use by the goods list and
// kept; the goods list calls activate() before exec().

#include <QList>

#include "goodsclassops.h"
#include "goodsdeleteops.h"
#include "keyeddialog.h"
#include "pinyindialog.h"

class CategoryTree;
class CurrencyEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class TF_Spxxgl_Class : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Class(QWidget *parent = nullptr);
    // Shows the number of goods handed in curGoodsSn, then clears it.
    void activate();
    // The chosen class code after "确定" (also in curGoodsSn), else empty.
    QString chosenCode() const { return m_chosen; }

    CategoryTree *tree;
    QLabel *lblCount;
    QLabel *lblClass;
    QPushButton *btnOk;
    QPushButton *btnExit;

public slots:
    void confirm();

private:
    QString m_clicked;
    QString m_chosen;
};

class TF_Spxxgl_Move : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Move(QWidget *parent = nullptr);
    // The class to move; the target starts at the root.
    void activate(const GoodsClassRow &source);
    bool moved() const { return m_moved; }

    QLabel *lblSource;
    QComboBox *comLb;
    CategoryTree *tree;
    QLabel *lblTarget;
    QPushButton *btnMove;
    QPushButton *btnCancel;

public slots:
    void move();

private:
    GoodsClassRow m_source;
    GoodsClassRow m_target;
    bool m_moved = false;
};

class TF_Spxxgl_Dele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dele(QWidget *parent = nullptr);
    // The goods selected in the list.
    void activate(const QList<GoodsToDelete> &items);
    int deletedCount() const { return m_deleted; }

    QLabel *lblCount;
    QTextEdit *result;
    QPushButton *btnDelete;
    QPushButton *btnExit;

public slots:
    void confirmDelete();

private:
    QList<GoodsToDelete> m_items;
    int m_deleted = 0;
};

class TF_Spxxgl_JmModi : public PinyinCodeDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_JmModi(QWidget *parent = nullptr);
    void activate(qint64 id, const QString &name, const QString &jm);

protected:
    void save() override;

private:
    qint64 m_id = 0;
};

class TF_Spxxgl_Pfj : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pfj(QWidget *parent = nullptr);
    // The class of the goods list's focused item.
    void activate(const QString &className, const QString &classSn);

    QLabel *lblClass;
    QComboBox *comJb;
    QComboBox *comJs;
    QLineEdit *tjgbl;
    QComboBox *comFw;
    QPushButton *btnSave;
    QPushButton *btnExit;

public slots:
    void save();

private:
    QString m_classSn;
};
