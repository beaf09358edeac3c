#include "captioncrawl.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <cstdio>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "datagrid.h"

namespace {

// The widgets of the window itself that are on screen (not those of a
// dialog it owns).
QList<QWidget *> shownWidgets(QWidget *window)
{
    QList<QWidget *> shown{window};
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && w->isVisible())
            shown << w;
    return shown;
}

// The menus a widget pops up: its own, its button's, its actions as a
// context menu.
QList<QMenu *> menusOf(QWidget *w)
{
    QList<QMenu *> menus = w->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    if (auto *b = qobject_cast<QPushButton *>(w); b && b->menu())
        menus << b->menu();
    if (auto *b = qobject_cast<QToolButton *>(w); b && b->menu())
        menus << b->menu();
    return menus;
}

// The items of a menu as a popup shows them: the menu's own preparation
// runs first, as it does before every popup.
QList<QAction *> shownItems(QMenu *menu)
{
    emit menu->aboutToShow();
    QList<QAction *> items;
    for (QAction *a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        items << a;
        if (a->menu())
            items << shownItems(a->menu());
    }
    return items;
}

QList<QAction *> shownActions(QWidget *w)
{
    QList<QAction *> actions;
    for (QMenu *m : menusOf(w))
        actions << shownItems(m);
    if (w->contextMenuPolicy() == Qt::ActionsContextMenu || qobject_cast<QToolBar *>(w))
        for (QAction *a : w->actions())
            if (a->isVisible() && !a->isSeparator())
                actions << a;
    return actions;
}

// The views a window switches between: the pages of its tab widgets and
// of its stacked widgets (a wizard's steps, a list's views, the main
// window's panels), which its own buttons, radio buttons and steps bring
// up.
QList<QWidget *> viewSwitchers(QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>())
        // (A tab widget's own stack is walked through its tabs, which can
        // hide a page.)
        if (w->window() == window && w->isVisible() &&
            (qobject_cast<QTabWidget *>(w) ||
             (qobject_cast<QStackedWidget *>(w) && !qobject_cast<QTabWidget *>(w->parentWidget()))))
            found << w;
    return found;
}

// Every combination of those views (a page's own tabs once that page is
// current), each page that can be shown current in turn.
void forEachView(QWidget *window, QList<QWidget *> done, const std::function<void()> &act)
{
    QWidget *next = nullptr;
    for (QWidget *w : viewSwitchers(window))
        if (!done.contains(w)) {
            next = w;
            break;
        }
    if (!next) {
        act();
        return;
    }
    done << next;
    QPointer<QWidget> alive(next);
    auto *tabs = qobject_cast<QTabWidget *>(next);
    auto *stack = qobject_cast<QStackedWidget *>(next);
    const auto count = [&] { return tabs ? tabs->count() : stack->count(); };
    const auto current = [&] { return tabs ? tabs->currentIndex() : stack->currentIndex(); };
    const auto setCurrent = [&](int i) { tabs ? tabs->setCurrentIndex(i) : stack->setCurrentIndex(i); };
    const int kept = current();
    for (int i = 0; alive && i < count(); ++i)
        if (!tabs || (tabs->isTabVisible(i) && tabs->isTabEnabled(i))) {
            setCurrent(i);
            forEachView(window, done, act);
        }
    if (alive)
        setCurrent(kept);
}

// A button that pops up a menu would wait for a choice; its items are
// used one by one instead.
bool hasMenu(QAbstractButton *b)
{
    auto *p = qobject_cast<QPushButton *>(b);
    auto *t = qobject_cast<QToolButton *>(b);
    return (p && p->menu()) || (t && t->menu());
}

// With JXC_CRAWL_TRACE set, every press is listed (to find what waits).
void trace(QWidget *window, const QString &what)
{
    static const bool on = qEnvironmentVariableIsSet("JXC_CRAWL_TRACE");
    if (on)
        fprintf(stderr, "%s > %s\n", qPrintable(window->windowTitle()), qPrintable(what));
}

// Qt's own dialogs (choosing a file, printing, a progress) show no caption
// of the program's.
bool isQtsOwn(QWidget *w)
{
    for (const char *own : {"QFileDialog", "QMessageBox", "QInputDialog", "QProgressDialog", "QColorDialog", "QFontDialog",
                            "QErrorMessage", "QAbstractPrintDialog", "QPrintPreviewDialog", "QPageSetupDialog"})
        if (w->inherits(own))
            return true;
    return false;
}

void closeWindow(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        // Past any question the dialog's own reject would ask.
        d->QDialog::done(QDialog::Rejected);
    if (w->isVisible())
        w->hide();
}

}  // namespace

CaptionCrawl::CaptionCrawl(int maxDepth) : m_maxDepth(maxDepth) { qApp->installEventFilter(this); }

CaptionCrawl::~CaptionCrawl() { qApp->removeEventFilter(this); }

void CaptionCrawl::keep(const QString &text, QWidget *window)
{
    QString shown = text.trimmed();
    if (Qt::mightBeRichText(shown))
        shown = QTextDocumentFragment::fromHtml(shown).toPlainText().trimmed();
    if (!shown.isEmpty() && !m_captions.contains(shown))
        m_captions.insert(shown, window->windowTitle());
}

void CaptionCrawl::gather(QWidget *window)
{
    keep(window->windowTitle(), window);
    for (QWidget *w : shownWidgets(window)) {
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            keep(b->text(), window);
        else if (auto *l = qobject_cast<QLabel *>(w))
            keep(l->text(), window);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            keep(g->title(), window);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                keep(c->itemText(i), window);
        else if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    keep(t->tabText(i), window);
        if (auto *h = qobject_cast<QHeaderView *>(w); h && h->model() && h->orientation() == Qt::Horizontal)
            for (int s = 0; s < h->count(); ++s)
                if (!h->isSectionHidden(s))
                    keep(h->model()->headerData(s, Qt::Horizontal).toString(), window);
        for (QAction *a : shownActions(w))
            keep(a->text(), window);
    }
}

void CaptionCrawl::visit(QWidget *window, int depth)
{
    trace(window, QStringLiteral("walked at depth %1").arg(depth));
    const int outer = std::exchange(m_depth, depth);
    m_walking.insert(window);
    ++m_walked;
    // A kept screen shown again is looked at again, its buttons pressed once.
    bool pressed = false;
    for (const QPointer<QWidget> &p : m_pressed)
        pressed = pressed || p.data() == window;
    const bool mayPress = depth <= m_maxDepth && !(depth > 0 && pressed);
    if (mayPress && depth > 0)
        m_pressed << QPointer<QWidget>(window);
    QPointer<QWidget> alive(window);
    forEachView(window, {}, [&] {
        if (!alive)
            return;
        gather(window);
        // A screen's second round finds what the first one brought up (a
        // list read by its search, which a row's command needs).
        for (int round = 0; mayPress && round < (depth == 1 ? 2 : 1) && alive; ++round)
            press(window);
    });
    m_walking.remove(window);
    m_depth = outer;
}

void CaptionCrawl::press(QWidget *window)
{
    // What a press changes (a panel shown, a toggle's new caption) is
    // looked at again.
    const auto reshow = [this, window] {
        QCoreApplication::processEvents();
        if (!window->isVisible())
            window->show();
        gather(window);
    };
    // The commands of a row act on the row clicked first: the first one.
    for (QWidget *w : shownWidgets(window))
        if (auto *g = qobject_cast<DataGrid *>(w); g && g->rowCount() > 0 && g->currentRow() < 0)
            g->setCurrentRow(0);
    QList<QPointer<QAbstractButton>> buttons;
    for (QWidget *w : shownWidgets(window))
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            buttons << b;
    for (const QPointer<QAbstractButton> &b : buttons) {
        if (!b || !b->isVisible() || !b->isEnabled() || b->window() != window || b->text().trimmed().isEmpty() ||
            m_neverPress.contains(b->text()) || hasMenu(b))
            continue;
        trace(window, b->text());
        b->click();
        reshow();
    }
    QList<QPointer<QAction>> actions;
    for (QWidget *w : shownWidgets(window))
        for (QAction *a : shownActions(w))
            actions << a;
    for (const QPointer<QAction> &a : actions) {
        if (!a || !a->isEnabled() || a->menu() || m_neverPress.contains(a->text()))
            continue;
        trace(window, a->text());
        a->trigger();
        reshow();
    }
}

bool CaptionCrawl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->windowType() == Qt::Popup) {
            // A menu or list popped up waits for a choice: none is made.
            QPointer<QWidget> popup(w);
            QTimer::singleShot(0, this, [popup] {
                if (popup)
                    popup->close();
            });
            return QObject::eventFilter(watched, event);
        }
        const Qt::WindowType type = w->windowType();
        if (w->isWindow() && (type == Qt::Dialog || type == Qt::Window) && !qobject_cast<QMainWindow *>(w) &&
            !m_walking.contains(w)) {
            // Looked at once the dialog's own event loop runs.
            QPointer<QWidget> dialog(w);
            QTimer::singleShot(0, this, [this, dialog] {
                if (dialog && dialog->isVisible() && !m_walking.contains(dialog.data()))
                    walkOpened(dialog.data());
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void CaptionCrawl::walkOpened(QWidget *dialog)
{
    if (!isQtsOwn(dialog))
        visit(dialog, m_depth + 1);
    closeWindow(dialog);
}
