/*
 * Prepares typed text for storing and for searching. Both safe forms come from one replacement
 * table and differ only in the signs flagged to stay. The forms from searchForms are plain keys
 * without wildcards; likePattern adds those and does its own escaping.
 */
#include "textsafety.h"

namespace {

struct Replacement {
    char16_t from;
    const char16_t *to;  // empty: the sign is dropped
    bool keptBySafeText2;
};

// In this order; no replacement produces a sign that a later one replaces.
constexpr Replacement kReplacements[] = {
    {u'\'', u"\u2018", false}, {u'?', u"\uFF1F", false}, {u'.', u"\uFF0E", true},  {u'%', u"\uFF05", false},
    {u'!', u"\uFF01", false},  {u'$', u"\uFFE5", false}, {u'&', u"\uFF06", false}, {u',', u"\uFF0C", false},
    {u'(', u"\uFF08", true},   {u')', u"\uFF09", true},  {u'+', u"\uFF0B", true},  {u'-', u"\uFF0D", true},
    {u'/', u"\uFF0F", true},   {u'@', u"\uFF20", false}, {u'^', u"", false},       {u'~', u"\uFF5E", false},
    {u'`', u"", false},        {u'"', u"\u201C", false},
};

QString replaceSigns(QString text, bool keepNameSigns)
{
    for (const Replacement &r : kReplacements) {
        if (keepNameSigns && r.keptBySafeText2)
            continue;
        text.replace(QChar(r.from), QString::fromUtf16(r.to));
    }
    return text;
}

}  // namespace

QString safeText(const QString &text) { return replaceSigns(text, false); }

QString safeText2(const QString &text) { return replaceSigns(text, true); }

QString likePattern(const QString &key)
{
    QString escaped;
    escaped.reserve(key.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : key) {
        // The backslash is escaped too, or one in the key would act on the sign after it: 5%_a
        // becomes %5\%\_a%. An empty key gives %%, which matches any text that is not null.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

QStringList searchForms(const QString &key)
{
    QStringList forms{key};
    // 010-8888 gives two forms, as safeText2 keeps the hyphen.
    for (const QString &form : {safeText(key), safeText2(key)})
        if (!forms.contains(form))
            forms << form;
    return forms;
}
