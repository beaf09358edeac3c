/*
 * Keeps certain characters from being typed into a widget, by an event filter that swallows their
 * key presses.
 */
#include "keyfilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace {
class ForbiddenKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            // Keys without text, such as the arrows, pass through.
            for (const QChar c : text)
                if (forbiddenKeyChars().contains(c))
                    return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

const QString &forbiddenKeyChars()
{
    static const QString chars = QStringLiteral("!\"%&',=?@[]\\^");
    return chars;
}

// The edit is the filter's parent, so both are destroyed together.
void refuseForbiddenKeys(QWidget *edit) { edit->installEventFilter(new ForbiddenKeyFilter(edit)); }
