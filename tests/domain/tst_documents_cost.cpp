// The stock and average-cost rule of receipts, deliveries and their cancel,
// computed in four-decimal fixed point.
#include "domain/documents/StockEffect.h"

#include <QTest>

class TestDocumentsCost : public QObject
{
    Q_OBJECT

private slots:
    void movement_data();
    void movement();
};

void TestDocumentsCost::movement_data()
{
    // Each row gives the stock before (count c0, average cost a0), one movement (quantity, amount,
    // price, rule, fallback) and the expected count c1 and cost a1 after it; every number is a
    // decimal string so that it reaches Money unrounded.
    QTest::addColumn<QString>("c0");
    QTest::addColumn<QString>("a0");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("rule");     // 0 unchanged, 1 moving average
    QTest::addColumn<int>("fallback"); // 0 price, 1 keep current
    QTest::addColumn<QString>("c1");
    QTest::addColumn<QString>("a1");

    // Receipts (audit: fallback price) and their cancels (fallback keep).
    QTest::newRow("first receipt takes the discounted price") << "0" << "0" << "10" << "85" << "8.5" << 1 << 0 << "10" << "8.5";
    // The moving average is (c0*a0 + amount)/(c0 + quantity): (10*8.5 + 110)/20 = 195/20 = 9.75.
    QTest::newRow("second receipt averages") << "10" << "8.5" << "10" << "110" << "11" << 1 << 0 << "20" << "9.75";
    // A cancel reverses that sum: (20*9.75 - 110)/10 = 85/10 = 8.5, the cost before the receipt.
    QTest::newRow("cancel of the second receipt") << "20" << "9.75" << "-10" << "-110" << "11" << 1 << 1 << "10" << "8.5";
    QTest::newRow("doubling at the same price keeps the cost") << "10" << "5" << "10" << "50" << "5" << 1 << 0 << "20" << "5";
    QTest::newRow("receipt bringing -4 to 0 keeps the cost") << "-4" << "7" << "4" << "40" << "10" << 1 << 0 << "0" << "7";
    // (-2*5 + 120)/8 = 110/8 = 13.75.
    QTest::newRow("receipt into negative stock uses the formula") << "-2" << "5" << "10" << "120" << "12" << 1 << 0 << "8" << "13.75";
    // The formula gives (-10*10 + 11)/1 = -89; the expected cost is the row's price of 1 instead.
    QTest::newRow("receipt into negative stock never gives a negative cost")
        << "-10" << "10" << "11" << "11" << "1" << 1 << 0 << "1" << "1";
    // (15*10 - 190)/5 = -8 would be negative, so with the keep-current fallback the cost stays 10.
    QTest::newRow("cancel after deliveries keeps the cost instead of going negative")
        << "15" << "10" << "-10" << "-190" << "19" << 1 << 1 << "5" << "10";
    // The count stays 10 and the amount is added: (10*2 + 5)/10 = 2.5.
    QTest::newRow("zero quantity with an amount raises the cost") << "10" << "2" << "0" << "5" << "0" << 1 << 0 << "10" << "2.5";
    QTest::newRow("zero quantity into empty stock takes the price") << "0" << "0" << "0" << "0" << "3" << 1 << 0 << "0" << "3";
    QTest::newRow("cancel taking the stock to zero keeps the cost") << "10" << "4" << "-10" << "-40" << "4" << 1 << 1 << "0" << "4";
    QTest::newRow("cancel of a receipt that was the first one") << "10" << "8.5" << "-10" << "-85" << "8.5" << 1 << 1 << "0" << "8.5";
    // Purchase return: the returned amount taken out.
    QTest::newRow("return of 4 of 10") << "10" << "9.75" << "-4" << "-36" << "9" << 1 << 1 << "6" << "10.25";
    // The formula with a negative count: (0 - 30)/(-3) = 10.
    QTest::newRow("return from no stock creates -q at p") << "0" << "0" << "-3" << "-30" << "10" << 1 << 1 << "-3" << "10";
    // Rounding: once, to four decimals, an exact half to the even digit.
    QTest::newRow("thirds round once") << "3" << "0.3333" << "3" << "1" << "0" << 1 << 0 << "6" << "0.3333";
    // (0.0002 + 0.0003)/2 = 0.00025, an exact half, which goes down to the even digit 2.
    QTest::newRow("half goes to even (down)") << "1" << "0.0002" << "1" << "0.0003" << "0" << 1 << 0 << "2" << "0.0002";
    // (0.0001 + 0.0002)/2 = 0.00015 goes up to the even digit 2.
    QTest::newRow("half goes to even (up)") << "1" << "0.0001" << "1" << "0.0002" << "0" << 1 << 0 << "2" << "0.0002";
    // 13.0001/7 = 1.857157..., which rounds up to 1.8572.
    QTest::newRow("above half rounds up") << "3" << "1" << "4" << "10.0001" << "0" << 1 << 0 << "7" << "1.8572";
    // 0.5*0.3335 = 0.16675 is kept unrounded until the end and then rounds half-to-even to 0.1668.
    QTest::newRow("fractional quantities multiply exactly") << "0.5" << "0.3335" << "0.5" << "0" << "0" << 1 << 0 << "1" << "0.1668";
    // Deliveries and sales returns leave the cost alone.
    QTest::newRow("delivery lowers the count only") << "10" << "9.75" << "-5" << "-60" << "12" << 0 << 1 << "5" << "9.75";
    // With rule 0 the cost is untouched even at 0, and the count may go negative.
    QTest::newRow("delivery of goods never stocked") << "0" << "0" << "-5" << "-60" << "12" << 0 << 1 << "-5" << "0";
    QTest::newRow("delivery of 5 from 3") << "3" << "2" << "-5" << "-5" << "1" << 0 << 1 << "-2" << "2";
}

void TestDocumentsCost::movement()
{
    QFETCH(QString, c0);
    QFETCH(QString, a0);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    QFETCH(QString, price);
    QFETCH(int, rule);
    QFETCH(int, fallback);
    QFETCH(QString, c1);
    QFETCH(QString, a1);

    StockEffect e;
    e.quantity = Money::fromString(quantity);
    e.amount = Money::fromString(amount);
    e.price = Money::fromString(price);
    e.cost = rule ? CostRule::MovingAverage : CostRule::Unchanged;
    e.fallback = fallback ? CostFallback::KeepCurrent : CostFallback::Price;
    const StockState after = StockMath::apply({Money::fromString(c0), Money::fromString(a0)}, e);
    // Both sides go through Money::toString, so "8.5" and the stored four-decimal value compare in
    // the same format.
    QCOMPARE(after.count.toString(), Money::fromString(c1).toString());
    QCOMPARE(after.cost.toString(), Money::fromString(a1).toString());
}

QTEST_GUILESS_MAIN(TestDocumentsCost)
#include "tst_documents_cost.moc"
