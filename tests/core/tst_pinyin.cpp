// Pinyin search codes: the documented examples, the flags, and the tables.
#include "core/pinyin/GbkText.h"
#include "core/pinyin/IMCode.h"
#include "core/pinyin/PinyinTables.h"

#include <QTest>

class TestPinyin : public QObject
{
    Q_OBJECT

private slots:
    void imCode_data();
    void imCode();
    void flags_data();
    void flags();
    void longNameIsCut();
    void syllableTable();
    void everyChineseCharacterHasOneReading();
    void gbkEncodingMarksWhatItCannotHold();
};

void TestPinyin::imCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    // The default code takes the upper-case initial of each character's reading. ASCII letters are
    // upper-cased, while a full-width small letter comes out as a small ASCII letter. Digits are
    // kept, and Roman, circled and parenthesised numerals become digits. Greek letters become
    // Latin letters, with θ as TH. Hyphens, spaces and commas are dropped.
    QTest::newRow("中国") << u"中国"_qs << u"ZG"_qs;
    QTest::newRow("银行") << u"银行"_qs << u"YH"_qs;
    QTest::newRow("长城") << u"长城"_qs << u"ZC"_qs;
    QTest::newRow("了的") << u"了的"_qs << u"LD"_qs;
    QTest::newRow("中国银行") << u"中国银行"_qs << u"ZGYH"_qs;
    QTest::newRow("model with hyphen and space") << u"ABC-12 型"_qs << u"ABC12X"_qs;
    QTest::newRow("full-width letter and digit") << u"Ａ１"_qs << u"A1"_qs;
    QTest::newRow("full-width small stays small") << u"ａ"_qs << u"a"_qs;
    // 。 is a double-byte character with no reading, so flag value 2 marks it with '?'.
    QTest::newRow("full stop has no reading") << u"你好。"_qs << u"NH?"_qs;
    // The full-width comma is in the full-width ASCII row: a comma, dropped.
    QTest::newRow("full-width comma is ASCII") << u"你，好"_qs << u"NH"_qs;
    QTest::newRow("small roman three") << u"ⅲ号"_qs << u"3H"_qs;
    QTest::newRow("alpha") << u"α"_qs << u"A"_qs;
    QTest::newRow("theta") << u"Θθ"_qs << u"THTH"_qs;
    QTest::newRow("circled ten") << u"⑩"_qs << u"10"_qs;
    QTest::newRow("roman twelve") << u"Ⅻ"_qs << u"12"_qs;
    QTest::newRow("twenty with full stop") << u"⒛"_qs << u"20"_qs;
    QTest::newRow("parenthesised ten") << u"㈩"_qs << u"10"_qs;
    QTest::newRow("lower case latin") << u"abc"_qs << u"ABC"_qs;
    QTest::newRow("extension character") << u"丂"_qs << u"K"_qs;
    // Each character has one fixed reading, so 重 and 长 give Z and 行 gives H whatever word they sit
    // in.
    QTest::newRow("polyphones in names") << u"重庆长安行"_qs << u"ZQZAH"_qs;
    // The emoji cannot be encoded, so it becomes a single-byte '?'. Under the default flags it is
    // then dropped like other single-byte punctuation.
    QTest::newRow("emoji becomes a dropped ?") << u"😀A"_qs << u"A"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TestPinyin::imCode()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    // Both calls must agree, so IMCode's defaults behave as flags 2 and a maximum length of 255.
    QCOMPARE(IMCode(name, 2, 255), code);
    QCOMPARE(IMCode(name), code);
}

void TestPinyin::flags_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("code");
    // Going by the rows: value 1 writes whole syllables, 2 marks characters without a reading with
    // '?', and 4 keeps single-byte characters such as '-' and space. Values combine. A negative
    // value gives an empty code, and maxLength cuts the result, down to nothing at 0.
    QTest::newRow("whole syllables") << u"中国银行"_qs << 1 << 255 << u"ZHONGGUOYINHANG"_qs;
    QTest::newRow("whole: 成都") << u"成都"_qs << 3 << 255 << u"CHENGDU"_qs;
    QTest::newRow("whole: 厦门") << u"厦门"_qs << 3 << 255 << u"XIAMEN"_qs;
    QTest::newRow("whole: 空调") << u"空调"_qs << 3 << 255 << u"KONGTIAO"_qs;
    QTest::newRow("whole: 长了的重") << u"长了的重"_qs << 1 << 255 << u"ZHANGLEDEZHONG"_qs;
    // ü is written as V.
    QTest::newRow("whole: u-umlaut as v") << u"绿女"_qs << 1 << 255 << u"LVNV"_qs;
    QTest::newRow("whole syllables are cut") << u"中国"_qs << 1 << 3 << u"ZHO"_qs;
    QTest::newRow("no mark for unknown") << u"你好。"_qs << 0 << 255 << u"NH"_qs;
    QTest::newRow("keep single bytes") << u"a-b 1"_qs << 4 << 255 << u"A-B 1"_qs;
    QTest::newRow("keep full-width punctuation") << u"Ａ－"_qs << 6 << 255 << u"A-"_qs;
    QTest::newRow("unrepresentable kept as ?") << u"😀A"_qs << 4 << 255 << u"?A"_qs;
    QTest::newRow("negative flags") << u"中国"_qs << -1 << 255 << QString();
    QTest::newRow("length cut") << u"中国银行"_qs << 2 << 2 << u"ZG"_qs;
    QTest::newRow("zero length") << u"中国"_qs << 2 << 0 << QString();
}

void TestPinyin::flags()
{
    QFETCH(QString, name);
    QFETCH(int, flags);
    QFETCH(int, maxLength);
    QFETCH(QString, code);
    QCOMPARE(IMCode(name, flags, maxLength), code);
}

void TestPinyin::longNameIsCut()
{
    // 300 characters meet the limit of 255, so the code is cut to exactly 255 letters.
    const QString name = u"中"_qs.repeated(300);
    const QString code = IMCode(name, 2, 255);
    QCOMPARE(code.size(), 255);
    QCOMPARE(code, QString(u'Z').repeated(255));
}

void TestPinyin::syllableTable()
{
    QCOMPARE(PinyinTables::SyllableCount, 405);
    // Syllables is indexed from 1, because syllableNumber uses 0 for no reading.
    QCOMPARE(QLatin1String(PinyinTables::Syllables[1]), QLatin1String("a"));
    QCOMPARE(QLatin1String(PinyinTables::Syllables[2]), QLatin1String("ai"));
    QCOMPARE(QLatin1String(PinyinTables::Syllables[376]), QLatin1String("zhong"));
    QSet<QByteArray> seen;
    for (int n = 1; n <= PinyinTables::SyllableCount; ++n) {
        const QByteArray s(PinyinTables::Syllables[n]);
        // Every syllable is 1 to 6 lowercase ASCII letters and appears only once.
        QVERIFY2(!s.isEmpty() && s.size() <= 6, s.constData());
        for (char c : s)
            QVERIFY2(c >= 'a' && c <= 'z', s.constData());
        QVERIFY2(!seen.contains(s), s.constData());
        seen.insert(s);
    }
}

void TestPinyin::everyChineseCharacterHasOneReading()
{
    // The ranges are CJK Unified Ideographs, Extension A, CJK Compatibility Ideographs and U+3007.
    auto isChinese = [](char32_t c) {
        return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
            || c == 0x3007;
    };
    int withReading = 0;
    // Walks every GBK double-byte pair: 126 lead bytes by 191 trail bytes, 24,066 pairs in all.
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            QByteArray code;
            code.append(char(lead)).append(char(trail));
            const QString text = GbkText::decode(code);
            const QList<uint> ucs = text.toUcs4();
            // A pair counts as Chinese only if it decodes to exactly one character in those
            // ranges.
            const bool chinese = ucs.size() == 1 && isChinese(ucs.first());
            const int number = PinyinTables::syllableNumber(lead, trail);
            QVERIFY2(number >= 0 && number <= PinyinTables::SyllableCount, code.toHex().constData());
            // A Chinese character needs a reading, must encode back to the same two bytes, and
            // must give a one-letter code. Any other pair must have number 0.
            if (chinese) {
                QVERIFY2(number != 0, qPrintable(QString::fromLatin1(code.toHex()) + u' ' + text));
                QCOMPARE(GbkText::encode(text), code);
                QCOMPARE(IMCode(text).size(), 1);
            } else {
                QVERIFY2(number == 0, qPrintable(QString::fromLatin1(code.toHex()) + u' ' + text));
            }
            if (number)
                ++withReading;
        }
    }
    // withReading counts pairs with a nonzero number, which the branches above allow only for
    // Chinese characters, so it must equal the table's own count.
    QCOMPARE(withReading, PinyinTables::chineseCharacterCount());
    QVERIFY(withReading > 20900);
}

void TestPinyin::gbkEncodingMarksWhatItCannotHold()
{
    // Characters that GBK cannot hold, such as the emoji here or ẞ, each encode as a single '?'.
    QCOMPARE(GbkText::encode(u"中A😀é"_qs), QByteArray("\xD6\xD0" "A?\xA8\xA6"));
    QCOMPARE(GbkText::encode(u"ẞ"_qs), QByteArray("?"));
    QCOMPARE(GbkText::decode(QByteArray("\xD6\xD0" "A")), u"中A"_qs);
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
