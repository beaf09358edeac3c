#pragma once
// The category panel of the stock lists: a goods category tree with the
// buttons "确定" and "退出", floating over its screen under the read-only
// category edit that opened it. "确定" or a double-click on a class hides
// the panel and reports the choice; "退出" only hides it.

#include <QFrame>
#include <QString>

class CategoryTree;
class QLineEdit;

class CategoryPanel : public QFrame {
    Q_OBJECT
public:
    // parent: the screen the panel floats over.
    explicit CategoryPanel(QWidget *parent);

    CategoryTree *tree() const { return m_tree; }
    // Reads the classes again, opens the first branch down to its first
    // class without subclasses and makes the root current.
    void reloadAtRoot();
    // A click into the edit shows the panel under it.
    void openFrom(QLineEdit *edit);
    void showBelow(QWidget *edit);
    // The current class's code (empty for the root or none) and name
    // ("所有类别" when none is current).
    QString chosenCode() const;
    QString chosenName() const;

signals:
    void chosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();

    CategoryTree *m_tree;
};

inline const QString kAllCategories = QStringLiteral("所有类别");
