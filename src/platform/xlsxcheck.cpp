/*
 * Tells whether an .xlsx file is intact by reading its zip archive from end to end. Each member is
 * unpacked in blocks, which lets libzip compare its checksum, and the XML members are also fed
 * block by block to a state machine that follows their tags. The scan keeps its state between
 * blocks, so a tag may be cut anywhere, and the first fault settles the answer for the whole file.
 * A scan serves one member: feed its blocks in order, then ask whether the document was complete.
 */
#include "xlsxcheck.h"

#include <QByteArray>
#include <QFile>
#include <cctype>
#include <string>
#include <vector>
#include <zip.h>

namespace {

// A scan of one XML member as its bytes come: tags nest and close, the
// document ends after its one root, and in a worksheet every row's number
// grows and every cell is named for its row, its columns growing. Written
// for the library's own output (no document type, comments or CDATA), so
// anything else counts as damage. Bytes that went missing in the middle of
// the file break one of these at either end of the gap.
class XmlScan {
public:
    explicit XmlScan(bool worksheet) : m_worksheet(worksheet) {}

    bool feed(const char *data, qsizetype size)
    {
        const char *p = data;
        const char *end = data + size;
        // Once a fault is found nothing more is read; states set after it have no effect, because
        // the result stays false.
        while (p < end && m_whole) {
            // The long runs in one go: a cell's text, an attribute's value.
            if (m_state == State::Text && !m_open.empty()) {
                const char *stop = p;
                while (stop < end && *stop != '<' && *stop != '&' && *stop != '>')
                    ++stop;
                p = stop;
                if (p == end)
                    break;
            } else if (m_state == State::Value && !m_keepValue) {
                const char *stop = p;
                while (stop < end && *stop != m_quote && *stop != '<')
                    ++stop;
                p = stop;
                if (p == end)
                    break;
            }
            // The character a run stopped at, such as '<' or the closing quote, is handled here,
            // so the loop moves on by at least one character each time.
            step(*p++);
        }
        return m_whole;
    }
    // No fault is not enough: a member cut off inside a tag ends in another state, one cut between
    // tags leaves elements open, and an empty one has no root.
    bool whole() const { return m_whole && m_state == State::Text && m_open.empty() && m_roots == 1; }

private:
    enum class State { Text, Entity, Open, Declaration, DeclarationEnd, Name, EndName, EndTail, Inside, AttrName, AttrEq, Value, Empty };

    void broken() { m_whole = false; }
    static bool nameChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\''; }
    static bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void step(char c)
    {
        switch (m_state) {
        case State::Text:
            if (c == '<')
                m_state = State::Open;
            else if (c == '&') {
                // Counts the characters between '&' and ';': "&amp;" gives 3, "&;" gives 0 and
                // fails, and more than 10 fails too, so a stray '&' is not followed far into the
                // text.
                m_entity = 0;
                m_state = State::Entity;
            } else if (c == '>' || (m_open.empty() && !space(c)))
                broken();
            return;
        case State::Entity:
            if (c == ';') {
                if (m_entity == 0)
                    broken();
                m_state = State::Text;
            } else if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '#') || ++m_entity > 10)
                broken();
            return;
        case State::Open:
            if (c == '?')
                m_state = State::Declaration;
            else if (c == '/') {
                m_name.clear();
                m_state = State::EndName;
            } else if (nameChar(c)) {
                m_name.assign(1, c);
                m_state = State::Name;
            } else
                broken();
            return;
        case State::Declaration:
            // A declaration may stand only before the root element, hence the test of both the
            // open elements and the root count.
            if (c == '?')
                m_state = State::DeclarationEnd;
            else if (c == '<' || c == '>' || !m_open.empty() || m_roots)
                broken();
            return;
        case State::DeclarationEnd:
            m_state = c == '>' ? State::Text : c == '?' ? State::DeclarationEnd : State::Declaration;
            return;
        case State::Name:
            if (nameChar(c)) {
                m_name += c;
                return;
            }
            // The element is opened before its attributes are read, since attribute() looks at the
            // innermost open element to know whose "r" it holds. The character that ended the name
            // is then judged at once, as it may already be '>' or '/'.
            startElement();
            inside(c);
            return;
        case State::Inside:
            inside(c);
            return;
        case State::AttrName:
            if (nameChar(c))
                m_attr += c;
            else if (c == '=')
                m_state = State::AttrEq;
            else
                broken();
            return;
        case State::AttrEq:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_value.clear();
                // Only a worksheet's "r" values are collected; others are skipped in feed()
                // without being copied.
                m_keepValue = m_worksheet && m_attr == "r";
                m_state = State::Value;
            } else
                broken();
            return;
        case State::Value:
            if (c == m_quote) {
                attribute();
                m_state = State::Inside;
            } else if (c == '<')
                broken();
            else if (m_keepValue)
                m_value += c;
            return;
        case State::Empty:
            if (c != '>')
                return broken();
            // A self-closing element was opened like any other, so it is closed here with its own
            // name and passes the same row check.
            endElement(m_open.back());
            m_state = State::Text;
            return;
        case State::EndName:
            if (nameChar(c)) {
                m_name += c;
                return;
            }
            // The character that ended the name falls through to be judged as the tail: in
            // "</row>" it is the '>' that closes the element, while blanks before it are passed
            // over.
            m_state = State::EndTail;
            [[fallthrough]];
        case State::EndTail:
            if (space(c))
                return;
            if (c != '>' || m_open.empty() || m_open.back() != m_name)
                return broken();
            endElement(m_name);
            m_state = State::Text;
            return;
        }
    }

    void inside(char c)
    {
        if (space(c)) {
            m_state = State::Inside;
        } else if (c == '>') {
            m_state = State::Text;
        } else if (c == '/') {
            m_state = State::Empty;
        } else if (nameChar(c)) {
            m_attr.assign(1, c);
            m_state = State::AttrName;
        } else {
            broken();
        }
    }

    void startElement()
    {
        // A second root is a fault, as when the tail of one document follows the end of another.
        if (m_open.empty() && m_roots++ > 0)
            return broken();
        m_open.push_back(m_name);
        if (m_name == "row") {
            // Zero stands for "no number seen yet", which endElement() tests; columns start again
            // with each row.
            m_row = 0;
            m_column = 0;
        }
    }

    void endElement(const std::string &name)
    {
        if (m_worksheet && name == "row" && m_row == 0)
            return broken();  // a row without its number
        // The name may be a reference to the very string removed here, so it must not be read
        // after this line.
        m_open.pop_back();
    }

    // A worksheet's row numbers and cell names: "r" of <row> and of <c>.
    void attribute()
    {
        if (!m_keepValue || m_open.empty())
            return;
        const std::string &element = m_open.back();
        if (element == "row") {
            const qint64 row = number(m_value, 0);
            // Gaps are fine, repeats and steps back are not: 3 then 5 passes, 5 then 5 fails. An
            // unreadable number comes back as 0 and fails here too, as the last row is never below
            // 0.
            if (row <= m_lastRow)
                return broken();
            m_row = m_lastRow = row;
        } else if (element == "c") {
            size_t letters = 0;
            qint64 column = 0;
            // Letters count in base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28, and the digits
            // from position 2 must equal the current row, 12. A fifth letter is left to number(),
            // which returns 0 for it.
            while (letters < m_value.size() && m_value[letters] >= 'A' && m_value[letters] <= 'Z' && letters < 4)
                column = column * 26 + (m_value[letters++] - 'A' + 1);
            if (letters == 0 || number(m_value, letters) != m_row || column <= m_column)
                return broken();
            m_column = column;
        }
    }

    // The digits of the text from the position on; 0 where there are none
    // or anything else follows.
    static qint64 number(const std::string &text, size_t from)
    {
        qint64 n = 0;
        // At most nine digits, which keeps the sum far from overflowing.
        if (from >= text.size() || text.size() - from > 9)
            return 0;
        for (size_t i = from; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return 0;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    }

    bool m_worksheet;
    bool m_whole = true;
    State m_state = State::Text;
    std::vector<std::string> m_open;
    int m_roots = 0;
    int m_entity = 0;
    char m_quote = '"';
    bool m_keepValue = false;
    std::string m_name, m_attr, m_value;
    // The last row number lives for the whole sheet, while the current row and column are reset
    // when a row opens.
    qint64 m_lastRow = 0, m_row = 0, m_column = 0;
};

bool memberIsWhole(zip_t *zip, zip_uint64_t index, std::vector<char> &buffer)
{
    const char *name = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
    if (!name)
        return false;
    const QByteArray member(name);
    const bool xml = member.endsWith(".xml") || member.endsWith(".rels");
    // The row and cell rules apply only to members with this prefix; the other XML members are
    // checked for their tags alone.
    XmlScan scan(member.startsWith("xl/worksheets/sheet"));
    zip_file_t *file = zip_fopen_index(zip, index, 0);
    if (!file)
        return false;
    // Read to its end: the member's checksum is compared there.
    bool whole = true;
    zip_int64_t n;
    while ((n = zip_fread(file, buffer.data(), buffer.size())) > 0)
        if (xml && !scan.feed(buffer.data(), n)) {
            whole = false;
            break;
        }
    // A read ends with 0 at the member's end and with a negative number on an error, a wrong
    // checksum included, so only 0 counts as success.
    whole = whole && n == 0;
    zip_fclose(file);
    return whole && (!xml || scan.whole());
}

}  // namespace

bool xlsxIsWhole(const QString &path)
{
    int error = 0;
    // Besides opening read-only, libzip is asked for its stricter consistency checks on the
    // archive's directory, so some damage is already refused here.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return false;
    const zip_int64_t members = zip_get_num_entries(zip, 0);
    std::vector<char> buffer(1 << 16);
    // An archive without members is not a workbook, and a negative count fails the same way.
    bool whole = members > 0;
    for (zip_int64_t i = 0; whole && i < members; ++i)
        whole = memberIsWhole(zip, zip_uint64_t(i), buffer);
    // Closes the archive without writing anything back to the file.
    zip_discard(zip);
    return whole;
}
