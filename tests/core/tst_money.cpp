#include "core/DisplayFormat.h"
#include "core/Money.h"

#include <QTest>

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("integer") << "12" << true << qint64(120000);
        QTest::newRow("negative") << "-12.5" << true << qint64(-125000);
        QTest::newRow("thousands") << "1,234.5678" << true << qint64(12345678);
        QTest::newRow("currency sign") << "￥3.10" << true << qint64(31000);
        QTest::newRow("half to even down") << "0.00005" << true << qint64(0);
        QTest::newRow("half to even up") << "0.00015" << true << qint64(2);
        QTest::newRow("leading point") << ".5" << true << qint64(5000);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("garbage") << "12a" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, raw);
        const auto m = Money::parse(text);
        QCOMPARE(m.has_value(), valid);
        if (valid)
            QCOMPARE(m->raw(), raw);
    }

    void arithmeticIsExact()
    {
        Money sum;
        for (int i = 0; i < 10; ++i)
            sum += Money::fromString(u"0.1");
        QCOMPARE(sum, Money::fromInt(1));
        // 3 x 3.3333 = 9.9999, no drift; quotient rounds half to even.
        QCOMPARE((Money::fromInt(3) * Money::fromString(u"3.3333")).toString(), QStringLiteral("9.9999"));
        QCOMPARE((Money::fromInt(10) / Money::fromInt(3)).toString(), QStringLiteral("3.3333"));
        QCOMPARE((Money::fromInt(2) / Money::fromInt(3)).toString(), QStringLiteral("0.6667"));
        QCOMPARE((Money::fromInt(1) / Money()).raw(), 0);
        // Products of large amounts do not overflow the intermediate.
        QCOMPARE((Money::fromInt(900000000) * Money::fromInt(1000)).toString(0), QStringLiteral("900000000000"));
    }

    void format_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two") << "12.345" << 2 << false << "12.34"; // half to even
        QTest::newRow("two up") << "12.355" << 2 << false << "12.36";
        QTest::newRow("zero decimals") << "2.5" << 0 << false << "2";
        QTest::newRow("negative") << "-1234567.5" << 2 << true << "-1,234,567.50";
        QTest::newRow("shortest") << "12.5000" << -1 << false << "12.5";
        QTest::newRow("shortest integer") << "12" << -1 << false << "12";
    }
    void format()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(bool, thousands);
        QFETCH(QString, expected);
        QCOMPARE(Money::fromString(value).toString(decimals, thousands), expected);
    }

    void fromVariantReadsEveryColumnKind()
    {
        QCOMPARE(Money::fromVariant(QVariant(0.1 + 0.2)).toString(), QStringLiteral("0.3000"));
        QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("123456789.1234"))).raw(), 1234567891234);
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(7))), Money::fromInt(7));
        QCOMPARE(Money::fromVariant(QVariant()), Money());
        // Every four-decimal value up to the supported range survives a double.
        const Money big = Money::fromString(u"987654321098.7654");
        QCOMPARE(Money::fromDouble(big.toDouble()), big);
    }

    void displayFormats_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("decimals");
        QTest::newRow("0.") << "0." << 0;
        QTest::newRow("0.00") << "0.00" << 2;
        QTest::newRow("0.0000") << "0.0000" << 4;
        QTest::newRow("too many") << "0.00000" << -1;
        QTest::newRow("garbage") << "#.##" << -1;
    }
    void displayFormats()
    {
        QFETCH(QString, pattern);
        QFETCH(int, decimals);
        const auto f = DisplayFormat::parse(pattern);
        QCOMPARE(f ? f->decimals() : -1, decimals);
        if (f)
            QCOMPARE(DisplayFormat::parse(f->pattern())->decimals(), decimals);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
