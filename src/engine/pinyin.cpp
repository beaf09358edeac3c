#include "pinyin.h"

#include <QtGlobal>
#include <iconv.h>

namespace {

// GB2312 level-1 hanzi (lead bytes B0 to D7) are ordered by pinyin, so the
// initial follows from the range the two-byte code falls in. 参 (B2CE)
// sits among the C's but reads as S in names, hence its own range.
struct Level1Range {
    unsigned from;
    unsigned to;
    char letter;
};

constexpr Level1Range kLevel1[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB2CD, 'C'}, {0xB2CE, 0xB2CE, 'S'}, {0xB2CF, 0xB4ED, 'C'},
    {0xB4EE, 0xB6E9, 'D'}, {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'}, {0xC4C3, 0xC5B5, 'N'},
    {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'}, {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'},
    {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'}, {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7FE, 'Z'},
};

// GB2312 level-2 hanzi (lead bytes D8 to F7) are ordered by radical, so
// each one needs its own letter: one row per lead byte, one letter per
// trail byte A1 to FE. A blank marks a radical that has no reading.
constexpr int kLevel2Columns = 94;
constexpr const char *kLevel2[] = {
    "CJWGNSPGCGNESYPBTYYZDXYKYGTDJNMJQMBSGZSCYJSYYZPGKBZGYCYWYKGKLJSWKPJQHYZWDDZLSGMRYPYWWCCKZNKYDG",  // D8
    "TTNJJEYKKZYTCJNMCYLQLYPYQFQRPZSLWBTGKJFYXJWZLTBNCXJJJJZXDTTSQZYCDXXHGCKBPHFFSSYYBGMXLPBYLLLHLX",  // D9
    "SPZMYJHSOJNGHDZQYKLGJHXGQZHXQGKEZZWYSCSCJXYEYXADZPMDSSMZJZQJYZCDJEWQJBDZBXGZNZCPWHKXHQKMWFBPBY",  // DA
    "DTJZZKQHYLYGXFPTYJYYZPSZLFCHMQSHGMXXSXJJSDCSBBQBEFSJYHXWGZKPYLQBGLDLCCTNMAYDDKSSNGYCSGXLYZAYBN",  // DB
    "PTSDKDYLHGYMYLCXPYCJNDQJWXQXFYYFJLEJBZRXCCQWQQSBZKYMGPLBMJRQCFLNYMYQMSQYRBCJTHZTQFRXQHXMJJCJLX",  // DC
    "QGJMSHZKBSWYEMYLTXFSYDSGLYCJQXSJNQBSCTYHBFTDCYZDJWYGHQFRXWCKQKXEBPTLPXJZSRMEBWHJLBJSLYYSMDXLCL",  // DD
    "QKXLHXJRZJMFQHXHWYWSBHTRXXGLHQHFNMCYKLDYXZPWLGGSMTCFPAJJZYLJTYANJGBJPLQGDZYQYAXBKYSECJSZNSLYZH",  // DE
    "ZXLZCGHPXZHZNYTDSBCJKDLZAYFMYDLEBBGQYZKXGLDNDNYSKJSHDLYXBCGHXYPKDQMMZNGMMCLGWZSZXZJFZNMLZZTHCS",  // DF
    "YDBDLLSCDDNLKJYKJSYCJLKOHQASDKNHCSGANHDAASHTCPLCPQYBSDMPJLPCJOQLCDHJJYSPRCHNKNNLHLYYQYHWZPTCZG",  // E0
    "WWMZFFJQQQQYXACLBHKDJXDGMMYDJXZLLSYGXGKJRYWZWYCLZMSSJZLDBYDCPCXYHLXCHYZJQSQQAGMNYXPFRKSSBJLYXY",  // E1
    "SYGLNSCMHCWWMNZJJLXXHCHSYD CTXRYCYXBYHCSMXJSZNPWGPXXTAYBGAJCXLYSDCCWZOCWKCCSBNHCPDYZNFCYYTYCKX",  // E2
    "KYBSQKKYTQQXFCWCHCYKELZQBSQYJQCCLMTHSYWHMKTLKJLYCXWHEQQHTQHZPQSQSCFYMMDMGBWHWLGSLLYSDLMLXPTHMJ",  // E3
    "HWLJZYHZJXHTXJLHXRSWLWZJCBXMHZQXSDZPMGFCSGLSXYMJSHXPJXWMYQKSMYPLRTHBXFTPMHYXLCHLHLZYLXGSSSSTCL",  // E4
    "SLDCLRPBHZHXYYFHBBGDMYCNQQWLQHJJZYWJZYEJJDHPBLQXTQKWHLCHQXAGTLXLJXMSLXHTZKZJECXJCJNMFBYCSFYWYB",  // E5
    "JZGNYSDZSQYRSLJPCLPWXSDWEJBJCBCNAYTWGMPABCLYQPCLZXSBNMSGGFNZJJBZSFZYNDXHPLQKZCZWALSBCCJXJYZHWK",  // E6
    "YPSGXFZFCDKHJGXDLQFSGDSLQWZKXTMHSBGZMJZRGLYJBPMLMSXLZJQQHZSJCZYDJWBMJKLDDPMJEGXYHYLXHLQYQHKYCW",  // E7
    "CJMYYXNATJHYCCXZPCQLBZWWYTWBQCMLPMYRJCCCXFPZNZZLJPLXXYZTZLGDLDCKLYRLZGQTGJHHGJLJAXFGFJZSLCFDQZ",  // E8
    "LCLGJDJCSNCLLJPJQDCCLCJXMYZFTSXGCGSBRZXJQQCTZHGYQTJQQLZXJYLYLBCYAMCSTYLPDJBYREGKJZYZHLYSZQLZNW",  // E9
    "CZCLLWJQJJJKDGJZOLBBZPPGLGHTGZXYGHZMYCNQSYCYHBHGXKAMTXYXNBSKYZZGJZLQJDFCJXDYGJQJJPMGWGJJJPKQSB",  // EA
    "GBMMCJSSCLPQPDXCDYYKYWCJDDYYGYWRHJRTGZNYQLDKLJSZZGZQZJGDYKSHPZMTLCPWNJAFYZDJCNMWESCYGLBTZCGMSS",  // EB
    "LLYXQSXSBSJSBBGGGHFJLYPMZJNLYYWDQSHZXTYYWHMCYHYWDBXBTLMSYYYFSXJCSDXXLHJHF SXZQHFZMZCZTQCXZXRTT",  // EC
    "DJHNNYZQQMNQDMMGLYDXMJGDHCDYZBFFALLZTDLTFXMXQZDNGWQDBDCZJDXBZGSQQDDJCMBKZFFXMKDMDSYYSZCMLJDSYN",  // ED
    "SPRSKMKMPCKLGDBQTFZSWTFGGLYPLLJZHGJJGYPZLTCSMCNBTJBQFKTHBYZGKPBBYMTDSSXTBNPDKLEYCJNYCDYKZDDHQH",  // EE
    "SDZSCTARLLTKZLGECLLKJLQJAQNBDKKGHPJTZQKSECSHALQFMMGJNLYJBBTMLYZXDCJPLDLPCQDHZYCBZSCZBZMSLJFLKR",  // EF
    "ZJSNFRGJHXPDHYJYBZGDLJCSEZGXLBLHYXTWMABCHECMWYJYZLLJJYHLGBDJLSLYGKDZPZXJYYZLWCXSZFGWYYDLYHCLJS",  // F0
    "CMBJHBLYZLYCBLYDPDQYSXQZBYTDKYYJYYCNRJMPDJGKLCLJBCTBJDDBBLBLCZQRPPXJCGLZCSHLTOLJNMDDDLNGKAQHQH",  // F1
    "JHYKHEZNMSHRP QQJCHGMFPRXHJGDYCHGHLYRZQLCYQJNZSQTKQJYMSZSWLCFQQQXYFGGYPTQWLMCRNFKKFSYYLQBMQAMM",  // F2
    "MYXCTPSHCPTXXZZSMPHPSHMCLMLDQFYQXSZYJDJJZZHQPDSZGLSTJBCKBXYQZJSGPSXQZQZRQTBDKYXZKHHGFLBCSMDLDG",  // F3
    "DZDBLZYYCXNNCSYBZBFGLZZXSWMSCCMQNJQSBDQSJTXXMBLTXZCLZSHZCXRQJGJYLXZFJPHYXZQQYDFQJJLZZNZJCDGZYG",  // F4
    "CTXMZYSCTLKPHTXHTLBJXJLXSCDQXCBBTJFQZFSLTJBTKQBXXJJLJCHCZDBZJDCZJDCPRNPQCJPFCZLCLZXBDMXMPHJSGZ",  // F5
    "GSZZQLYLWTJPFSYASMCJBTZYYCWMYTCSJJLQCQLWZMALBXYFBPNLSFHTGJWEJJXXGLLJSTGSHJQLZFKCGNNDSZFDEQFHBS",  // F6
    "AQTGYLBXMMYGSZLDYDQMJJRGBJTKGDHGKBLQKBDMBYLXWCXYTTYBKMRTJZXQJBHLMHMJJZMQASLDCYXYQDLQCAFYWYXQHZ",  // F7
};
static_assert(sizeof(kLevel2) / sizeof(kLevel2[0]) == 0xF7 - 0xD8 + 1);

bool isGb2312Trail(unsigned char trail) { return trail >= 0xA1 && trail <= 0xFE; }

char level1Letter(unsigned code)
{
    for (const Level1Range &r : kLevel1) {
        if (code >= r.from && code <= r.to)
            return r.letter;
    }
    return 0;
}

// GBK puts further hanzi beside the GB2312 ones (trail bytes 40 to A0).
// They are not ordered by pinyin; only where the whole GB2312 row of their
// lead byte shares one initial is that initial a fair guess.
char level1RowLetter(unsigned char lead)
{
    const unsigned row = unsigned(lead) << 8;
    const char first = level1Letter(row | 0xA1);
    for (unsigned trail = 0xA2; trail <= 0xFE; ++trail) {
        if (level1Letter(row | trail) != first)
            return 0;
    }
    return first;
}

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// One open conversion to GBK for the length of one call.
class GbkEncoder {
public:
    GbkEncoder() : m_cd(iconv_open("GBK", "WCHAR_T")) {}
    ~GbkEncoder()
    {
        if (ok())
            iconv_close(m_cd);
    }
    GbkEncoder(const GbkEncoder &) = delete;
    GbkEncoder &operator=(const GbkEncoder &) = delete;

    bool ok() const { return m_cd != iconv_t(-1); }

    // The GBK bytes of one character; 0 when GBK has no such character.
    int encode(char32_t codePoint, unsigned char out[4])
    {
        wchar_t in = wchar_t(codePoint);
        char *inPtr = reinterpret_cast<char *>(&in);
        size_t inLeft = sizeof in;
        char *outPtr = reinterpret_cast<char *>(out);
        size_t outLeft = 4;
        const size_t done = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (done == size_t(-1)) {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            return 0;
        }
        return int(4 - outLeft);
    }

private:
    iconv_t m_cd;
};

}  // namespace

char getPyInitial(unsigned char lead, unsigned char trail)
{
    if (lead >= 0xB0 && lead <= 0xD7) {
        if (isGb2312Trail(trail))
            return level1Letter((unsigned(lead) << 8) | trail);
        return level1RowLetter(lead);
    }
    if (lead >= 0xD8 && lead <= 0xF7) {
        // GBK's additions in these rows follow no order at all: no letter.
        if (!isGb2312Trail(trail))
            return 0;
        const char c = kLevel2[lead - 0xD8][trail - 0xA1];
        return c == ' ' ? 0 : c;
    }
    return 0;
}

QString getPyjm(const QString &text)
{
    static_assert(sizeof(wchar_t) == 4, "iconv's WCHAR_T is taken as UTF-32");
    GbkEncoder gbk;
    if (!gbk.ok())
        qWarning("getPyjm: no GBK conversion available; only ASCII characters are kept");

    // Each character is converted on its own, so one that GBK lacks (or a
    // broken surrogate) drops out alone and cannot shift the characters
    // after it.
    QString code;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        char32_t codePoint = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, text.at(i + 1));
            length = 2;
        } else if (c.isSurrogate()) {
            ++i;
            continue;
        }

        if (codePoint < 0x80) {
            code += QLatin1Char(asciiUpper(char(codePoint)));
        } else if (gbk.ok()) {
            unsigned char bytes[4];
            const int size = gbk.encode(codePoint, bytes);
            if (size == 1) {
                // A single-byte GBK sign (the euro sign) stays as it is.
                code += text.mid(i, length);
            } else if (size == 2 && bytes[0] >= 0xA0) {
                if (const char letter = getPyInitial(bytes[0], bytes[1]))
                    code += QLatin1Char(letter);
            }
            // Two-byte characters with a lead byte below A0 are GBK's
            // additions outside GB2312: no initial.
        }
        i += length;
    }
    return code;
}

QString getPyjmCode(const QString &text) { return getPyjm(text).left(32); }
