/*
 * Checks Money, a fixed-point amount whose raw() counts ten-thousandths, so 12 is stored as
 * 120000. The tests cover parsing, exact arithmetic, the ±500,000,000,000 range with its lasting
 * overflowed() value, round trips through double and QVariant, and formatting. Rounding throughout
 * is half to even. DisplayFormat patterns such as "0.00" are checked last: for the number of
 * decimals they carry and for surviving a round trip through pattern().
 */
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
        // 0.00005 is half a raw unit and rounds to the even 0. 0.00015 is 1.5 units and rounds to
        // 2.
        QTest::newRow("half to even down") << "0.00005" << true << qint64(0);
        QTest::newRow("half to even up") << "0.00015" << true << qint64(2);
        QTest::newRow("leading point") << ".5" << true << qint64(5000);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("garbage") << "12a" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        // The range both engines store exactly: +/- 500,000,000,000.
        QTest::newRow("largest") << "500000000000" << true << qint64(5000000000000000);
        QTest::newRow("smallest") << "-500,000,000,000.0000" << true << qint64(-5000000000000000);
        QTest::newRow("just beyond") << "500000000000.0001" << false << qint64(0);
        // Rounding decides the range. Adding .00005 to the limit rounds back down to exactly the
        // limit, while .00015 rounds up to one unit past it and is refused.
        QTest::newRow("rounds beyond") << "500000000000.00005" << true << qint64(5000000000000000);
        QTest::newRow("rounds up beyond") << "500000000000.00015" << false << qint64(0);
        QTest::newRow("ten to the fourteen") << "100000000000000" << false << qint64(0);
        QTest::newRow("far beyond") << "99999999999999999999999999999" << false << qint64(0);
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
        // Ten additions of 0.1 give exactly 1, which a sum of doubles misses by a tiny amount.
        for (int i = 0; i < 10; ++i)
            sum += Money::fromString(u"0.1");
        QCOMPARE(sum, Money::fromInt(1));
        // 3 x 3.3333 = 9.9999, no drift; quotient rounds half to even.
        QCOMPARE((Money::fromInt(3) * Money::fromString(u"3.3333")).toString(), QStringLiteral("9.9999"));
        // 10/3 is 3.33333…, kept to four decimals as 3.3333. 2/3 is 0.66666…, which rounds up to
        // 0.6667.
        QCOMPARE((Money::fromInt(10) / Money::fromInt(3)).toString(), QStringLiteral("3.3333"));
        QCOMPARE((Money::fromInt(2) / Money::fromInt(3)).toString(), QStringLiteral("0.6667"));
        // Division by zero gives a raw value of 0, not overflowed().
        QCOMPARE((Money::fromInt(1) / Money()).raw(), 0);
        // Products of large amounts do not overflow the intermediate.
        QCOMPARE((Money::fromInt(500000000) * Money::fromInt(1000)).toString(0), QStringLiteral("500000000000"));
    }

    // Arithmetic beyond the range gives overflowed(), which stays so; the
    // 128-bit product is never cut into an int64.
    void overflow_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<char>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected"); // empty: beyond the range
        // 700000 × 700000 = 490,000,000,000, which is within range. 1,000,000 × 1,000,000,000 =
        // 10^15 is beyond it. 400,000,000,000 squared is 1.6 × 10^23, beyond even an int64 of
        // whole units.
        QTest::newRow("product within") << "700000" << '*' << "700000" << "490000000000";
        QTest::newRow("product beyond") << "1000000" << '*' << "1000000000" << "";
        QTest::newRow("product beyond int64") << "400000000000" << '*' << "400000000000" << "";
        QTest::newRow("negative product beyond") << "-1000000" << '*' << "1000000" << "";
        // The limit itself is in range: 250,000,000,000 + 250,000,000,000 = 500,000,000,000.
        QTest::newRow("sum at the limit") << "250000000000" << '+' << "250000000000" << "500000000000";
        QTest::newRow("sum beyond") << "300000000000" << '+' << "300000000000" << "";
        QTest::newRow("difference beyond") << "-300000000000" << '-' << "300000000000" << "";
        // Dividing by 0.01 multiplies by 100. 10^11 becomes 10^13, which is beyond the range; 10^6
        // becomes 10^8, which is within it.
        QTest::newRow("quotient beyond") << "100000000000" << '/' << "0.01" << "";
        QTest::newRow("quotient within") << "1000000" << '/' << "0.01" << "100000000";
    }
    void overflow()
    {
        QFETCH(QString, a);
        QFETCH(char, op);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        // Every operand text in the table parses, so the optionals are dereferenced directly.
        const Money x = *Money::parse(a), y = *Money::parse(b);
        // Any op other than '*', '+' or '-' means division.
        const Money r = op == '*' ? x * y : op == '+' ? x + y : op == '-' ? x - y : x / y;
        if (expected.isEmpty()) {
            QVERIFY(!r.inRange());
            QCOMPARE(r, Money::overflowed());
            // It stays beyond whatever follows, and never prints as a number.
            QVERIFY(!(r - r).inRange());
            QVERIFY(!(r * Money()).inRange());
            QVERIFY(!(-r).inRange());
            QVERIFY(!r.rounded(2).inRange());
            QCOMPARE(r.toString(), QStringLiteral("超出范围"));
        } else {
            QVERIFY(r.inRange());
            // toString(-1) prints the shortest form, so whole results print without a decimal
            // point.
            QCOMPARE(r.toString(-1), expected);
        }
    }

    void beyondRangeIsToldApartFromGarbage()
    {
        // isBeyondRange is true only for text that reads as a number but lies outside
        // ±500,000,000,000. Text that is not a number, however long, gives false, as does a number
        // within range.
        QVERIFY(Money::isBeyondRange(u"600000000000"));
        QVERIFY(Money::isBeyondRange(u"-1,000,000,000,000.5"));
        QVERIFY(!Money::isBeyondRange(u"12a"));
        QVERIFY(!Money::isBeyondRange(u"999999999999999999x"));
        QVERIFY(!Money::isBeyondRange(u"12"));
        QCOMPARE(Money::fromInt(Money::MaxUnits + 1), Money::overflowed());
        QCOMPARE(Money::rangeText(), QStringLiteral("±500,000,000,000"));
        // A stored value beyond the range reads back as beyond, never as 0.
        QVERIFY(!Money::fromVariant(QVariant(QStringLiteral("100000000000000.0000"))).inRange());
        QVERIFY(!Money::fromVariant(QVariant(1e14)).inRange());
        // NaN reads as zero Money, not as overflowed().
        QCOMPARE(Money::fromDouble(qQNaN()), Money());
    }

    // Every four-decimal value of the range survives a double (SQLite's
    // REAL), also where the double's spacing is close to 0.0001.
    void doubleRoundTripAtTheTopOfTheRange_data()
    {
        QTest::addColumn<qint64>("raw");
        // Each base gets five raw values 1237 apart that do not end on a whole amount. Near 2.7 ×
        // 10^11 a double's spacing is 2^-15. From 2^38 (about 2.75 × 10^11) up to the limit it is
        // 2^-14, about 0.000061, which is still finer than one raw unit.
        for (const qint64 base : {qint64(2700000000000000), qint64(4500000000000000), qint64(4999999999990000)})
            for (int i = 0; i < 5; ++i)
                QTest::addRow("%lld", base + i * 1237 + 1) << base + i * 1237 + 1;
        QTest::newRow("limit") << qint64(Money::MaxRaw);
        QTest::newRow("negative limit") << -qint64(Money::MaxRaw);
    }
    void doubleRoundTripAtTheTopOfTheRange()
    {
        QFETCH(qint64, raw);
        const Money m = Money::fromRaw(raw);
        QCOMPARE(Money::fromDouble(m.toString().toDouble()), m);
        QCOMPARE(Money::fromDouble(m.toDouble()), m);
    }

    void format_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("expected");
        // At two decimals, 12.345 loses an exact half after an even 4, so it stays 12.34. 12.355
        // rounds to the even 12.36, and 2.5 at zero decimals rounds to 2.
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
        // As a double, 0.1 + 0.2 is 0.30000000000000004; reading it rounds to four decimals.
        QCOMPARE(Money::fromVariant(QVariant(0.1 + 0.2)).toString(), QStringLiteral("0.3000"));
        QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("123456789.1234"))).raw(), 1234567891234);
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(7))), Money::fromInt(7));
        QCOMPARE(Money::fromVariant(QVariant()), Money());
        // Every four-decimal value up to the supported range survives a double.
        const Money big = Money::fromString(u"487654321098.7654");
        QCOMPARE(Money::fromDouble(big.toDouble()), big);
    }

    void displayFormats_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("decimals");
        QTest::newRow("0.") << "0." << 0;
        QTest::newRow("0.00") << "0.00" << 2;
        QTest::newRow("0.0000") << "0.0000" << 4;
        // Patterns with more than four decimals or with '#' do not parse. In this table, -1 stands
        // for no format.
        QTest::newRow("too many") << "0.00000" << -1;
        QTest::newRow("garbage") << "#.##" << -1;
    }
    void displayFormats()
    {
        QFETCH(QString, pattern);
        QFETCH(int, decimals);
        const auto f = DisplayFormat::parse(pattern);
        // A parsed format must give the same decimals again when its own pattern() is parsed.
        QCOMPARE(f ? f->decimals() : -1, decimals);
        if (f)
            QCOMPARE(DisplayFormat::parse(f->pattern())->decimals(), decimals);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
