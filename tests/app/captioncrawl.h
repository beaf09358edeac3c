#pragma once
// Walks the windows a user can reach and keeps every caption they show:
// window titles, button, label and group box texts, the titles of the
// tabs, the captions of the grids' columns, the items of the combos and
// of the menus their widgets pop up. A hidden widget, a hidden tab or a
// hidden menu item shows nothing.
//
// A window is walked view by view (each page of its tab and stacked
// widgets: tabs, a wizard's steps, a list's views, the main window's
// panels); in each, every button and menu item is pressed (the first row
// of a list selected first), and every dialog that opens on it (created
// on that first use) is walked the same way, up to a depth, and closed
// again unanswered. What a press changes is looked at again.
// Messages are answered by a messages::Script, so a question never does
// what it asks; the dialogs of Qt itself (file and print dialogs) are
// closed without a look.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

class CaptionCrawl : public QObject {
public:
    // Windows deeper than maxDepth are walked but their buttons are not
    // pressed; the screens the main window opens are depth 1.
    explicit CaptionCrawl(int maxDepth);
    ~CaptionCrawl() override;

    // Walks a window that is on screen; the dialogs its buttons open are
    // walked while the crawl lives.
    void visit(QWidget *window, int depth);
    // Button texts never pressed (they would end the run, or wait for a
    // program outside it).
    void neverPress(const QStringList &texts) { m_neverPress += QSet<QString>(texts.begin(), texts.end()); }

    // Every caption shown, with the title of the first window it showed on.
    const QHash<QString, QString> &captions() const { return m_captions; }
    int windowsWalked() const { return m_walked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void gather(QWidget *window);
    void press(QWidget *window);
    void keep(const QString &text, QWidget *window);
    void walkOpened(QWidget *dialog);

    int m_maxDepth;
    int m_depth = 0;
    int m_walked = 0;
    QSet<QWidget *> m_walking;
    QList<QPointer<QWidget>> m_pressed;
    QSet<QString> m_neverPress;
    QHash<QString, QString> m_captions;
};
