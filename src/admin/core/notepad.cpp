/*
 * Loads and saves the user's note and reduces RTF to plain text. Reading looks at the first bytes:
 * an RTF note goes through rtfPlainText and is turned into HTML, anything else is taken as UTF-8
 * HTML, the form writeNote saves. The RTF reader is a single pass over the bytes, with a stack of
 * group states and a buffer of undecoded bytes.
 */
#include "notepad.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>

#include "userfolder.h"
#include "wholefile.h"

namespace notepad {

QString noteFile() { return UserFolder::file(QStringLiteral("note.rtf")); }

QString readNote()
{
    // The note shipped beside the program until the user writes one.
    QFile f(userOrShippedFile(QStringLiteral("note.rtf")));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    if (bytes.trimmed().startsWith("{\\rtf")) {
        const QString text = rtfPlainText(bytes);
        // Escaping comes first: done after the replacement, it would turn the inserted <br> tags
        // into visible text.
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    }
    return QString::fromUtf8(bytes);
}

Outcome writeNote(const QString &html)
{
    // Written aside and renamed over the old note, so that a failing write
    // never leaves half a note.
    WholeFile f(noteFile());
    // The chain stops at the first failure, so commit is reached only when the whole text was
    // accepted.
    if (!f.open() || f.device()->write(html.toUtf8()) < 0 || !f.commit())
        return Outcome::refused(QStringLiteral("便签文件保存失败：") + f.errorText());
    return Outcome::success();
}

QString rtfPlainText(const QByteArray &rtf)
{
    // Text bytes of the document are in the ANSI code page of the writer;
    // the Chinese ones are GBK.
    QStringDecoder gbk("GB18030");
    QString out;
    // A Chinese character spans several bytes: \'d6\'d0 must be decoded as one pair to give 中.
    // Flush before appending anything else to out, or the text changes order.
    QByteArray pending;  // \'hh bytes waiting to be decoded together
    const auto flush = [&] {
        if (!pending.isEmpty()) {
            out += gbk.decode(pending);
            pending.clear();
        }
    };
    struct Group {
        bool skip;
        int ucSkip;
    };
    QList<Group> groups{{false, 1}};
    int skipChars = 0;  // fallback characters after a \uN
    const int n = int(rtf.size());
    for (int i = 0; i < n; ++i) {
        const char c = rtf[i];
        if (c == '{') {
            groups.append(groups.last());
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1)
                groups.removeLast();
            continue;
        }
        const bool skip = groups.last().skip;
        if (c == '\\' && i + 1 < n) {
            const char d = rtf[i + 1];
            if (d == '\'' && i + 3 < n) {
                const QByteArray hex = rtf.mid(i + 2, 2);
                i += 3;
                // A whole \'hh counts as one fallback character, not four.
                if (skipChars > 0) {
                    --skipChars;
                } else if (!skip) {
                    pending.append(char(hex.toInt(nullptr, 16)));
                }
                continue;
            }
            flush();
            if (!QChar::isLetter(uchar(d))) {
                ++i;
                if (d == '*')
                    groups.last().skip = true;
                else if (!skip && (d == '\\' || d == '{' || d == '}'))
                    out += QLatin1Char(d);
                continue;
            }
            int j = i + 1;
            while (j < n && QChar::isLetter(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            int k = j;
            if (k < n && (rtf[k] == '-' || QChar::isDigit(uchar(rtf[k])))) {
                ++k;
                while (k < n && QChar::isDigit(uchar(rtf[k])))
                    ++k;
            }
            const QByteArray arg = rtf.mid(j, k - j);
            if (k < n && rtf[k] == ' ')
                ++k;
            // The loop's own ++i then lands on k, past the word, its number and the one space that
            // ends them.
            i = k - 1;
            static const QList<QByteArray> destinations = {"fonttbl", "colortbl", "stylesheet", "info",     "pict",
                                                           "header",  "footer",   "object",     "generator"};
            if (destinations.contains(word))
                groups.last().skip = true;
            else if (word == "uc")
                groups.last().ucSkip = arg.toInt();
            else if (skip)
                continue;
            else if (word == "par" || word == "line")
                out += QLatin1Char('\n');
            else if (word == "tab")
                out += QLatin1Char('\t');
            else if (word == "u") {
                int code = arg.toInt();
                if (code < 0)
                    code += 65536;
                out += QChar(char16_t(code));
                skipChars = groups.last().ucSkip;
            }
            continue;
        }
        // Line breaks in the source are not text; tested before the fallback count so that they
        // don't use it up.
        if (c == '\r' || c == '\n')
            continue;
        if (skipChars > 0) {
            --skipChars;
            continue;
        }
        if (skip)
            continue;
        if (uchar(c) >= 0x80) {
            pending.append(c);
            continue;
        }
        flush();
        out += QLatin1Char(c);
    }
    // Bytes at the very end have no later character to trigger their decoding.
    flush();
    return out.trimmed();
}

QString timeStamp(const QDateTime &now) { return now.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

}  // namespace notepad
