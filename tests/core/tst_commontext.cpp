/*
 * Table-driven checks of the CommonText helpers: cutting text around ')' and '=', number and date
 * text, amounts written in Chinese capitals, and IPv4 address checks. Each _data slot fills rows
 * that QTest feeds one at a time to the slot of the same name.
 */
#include "core/CommonText.h"

#include <QTest>

using namespace CommonText;

class TestCommonText : public QObject
{
    Q_OBJECT
private slots:
    void textRoutines()
    {
        // Only text that contains a WHERE is changed. It is cut before the keyword and
        // upper-cased, keeping the trailing space. Text without WHERE comes back unchanged and
        // keeps its own case.
        QCOMPARE(CutBeforeWhere(u"select * from SXCH where IsSH=1"_qs), QStringLiteral("SELECT * FROM SXCH "));
        QCOMPARE(CutBeforeWhere(u"select * from SXCH"_qs), QStringLiteral("select * from SXCH"));
        QCOMPARE(IdOfText(u"3)主仓库"_qs), 3);
        QCOMPARE(IdOfText(u"主仓库"_qs), -1);
        // Fields are split on ')'. The name lies between the first and second ')', and the rest
        // follows the second. With only one ')', the name is empty.
        QCOMPARE(NameOfText(u"K00001)华联超市)其它"_qs), QStringLiteral("华联超市"));
        QCOMPARE(RestOfText(u"K00001)华联超市)其它"_qs), QStringLiteral("其它"));
        QCOMPARE(NameOfText(u"3)主仓库"_qs), QString());
        QCOMPARE(TextBefore(u"a=b"_qs, u"="_qs), QStringLiteral("a"));
        QCOMPARE(TextBefore(u"ab"_qs, u"="_qs), QString());
        QCOMPARE(TextAfter(u"a=b=c"_qs, u'='), QStringLiteral("b=c"));
        QCOMPARE(NumberText(u"12.50"_qs), QStringLiteral("12.5"));
        QCOMPARE(NumberText(u""_qs), QStringLiteral("0"));
        QCOMPARE(NumberText(u"abc"_qs), QStringLiteral("0"));
    }

    void dates()
    {
        QCOMPARE(LastDayOfMonth(QDate(2016, 2, 10)), QDate(2016, 2, 29));
        QCOMPARE(LastDayOfMonth(QDate(2016, 12, 5)), QDate(2016, 12, 31));
        // Surrounding spaces are allowed, but the month needs two digits and the day must exist.
        QVERIFY(IsDateText(u" 2016-03-15 "_qs));
        QVERIFY(!IsDateText(u"2016-3-15"_qs));
        QVERIFY(!IsDateText(u"2016-02-30"_qs));
    }

    void capitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        // Every place from the highest digit down is spelled out, zero digits included. A negative
        // amount gets a leading sign word, even when the whole part is zero.
        QTest::newRow("zeros written out") << "1000.50" << "壹仟零佰零拾零元伍角零分";
        QTest::newRow("negative cents") << "-0.05" << "负零元零角伍分";
        QTest::newRow("rounds to cents") << "12.345" << "壹拾贰元叁角肆分";
        QTest::newRow("hundred million") << "123456789.12" << "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分";
        QTest::newRow("zero") << "0" << "零元零角零分";
    }
    void capitals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        QCOMPARE(MoneyInCapitals(Money::fromString(amount)), expected);
    }

    void ipv4_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ok") << "10.0.0.1" << true;
        QTest::newRow("lookup answer") << "192.168.1.5" << true;
        // An address may not start with 0. It needs exactly four non-empty parts, each at most
        // 255.
        QTest::newRow("first zero") << "0.1.2.3" << false;
        QTest::newRow("three parts") << "1.2.3" << false;
        QTest::newRow("over 255") << "1.2.3.256" << false;
        QTest::newRow("text") << "用户名不存在" << false;
        QTest::newRow("empty part") << "1..2.3" << false;
    }
    void ipv4()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsIPv4Address(text), valid);
    }
};

QTEST_GUILESS_MAIN(TestCommonText)
#include "tst_commontext.moc"
