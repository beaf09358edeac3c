/*
 * Keeps the screen registry and two callbacks in function-local statics, which exist from their
 * first use whatever the start-up order. show() and designTemplate() only forward, and answer
 * false while their callback is not set.
 */
#include "screens.h"

#include <QHash>
#include <utility>

namespace screens {
namespace {
QHash<QString, Entry> &registry()
{
    static QHash<QString, Entry> r;
    return r;
}

Shower &shower()
{
    static Shower s;
    return s;
}
TemplateDesigner &designer()
{
    static TemplateDesigner d;
    return d;
}
}  // namespace

void setTemplateDesigner(TemplateDesigner d) { designer() = std::move(d); }

bool designTemplate(QWidget *parent, const QString &caption, const QString &base)
{
    if (!designer())
        return false;
    designer()(parent, caption, base);
    return true;
}

void setShower(Shower s) { shower() = std::move(s); }

bool show(const QString &screenClass)
{
    if (!shower() || !isRegistered(screenClass))
        return false;
    shower()(screenClass);
    return true;
}

// A second registration under the same class name replaces the first.
void registerScreen(const QString &screenClass, Entry entry) { registry().insert(screenClass, std::move(entry)); }

void unregisterScreen(const QString &screenClass) { registry().remove(screenClass); }

bool isRegistered(const QString &screenClass) { return registry().contains(screenClass); }

const Entry *find(const QString &screenClass)
{
    const auto it = registry().constFind(screenClass);
    // Points into the hash, so it must not be kept across a later registration or removal.
    return it == registry().constEnd() ? nullptr : &it.value();
}

}  // namespace screens
