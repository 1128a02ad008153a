#include "ui/common/MsgDialog.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

class TestMsgDialog : public QObject
{
    Q_OBJECT

    // Answers the next modal dialog with a key press.
    static void pressWhenShown(Qt::Key key)
    {
        QTimer::singleShot(0, [key] {
            QWidget *w = QApplication::activeModalWidget();
            QVERIFY(w);
            QCOMPARE(w->width() >= TfrmMsgDialog::MinWidth && w->height() >= TfrmMsgDialog::MinHeight, true);
            QTest::keyClick(w, key);
        });
    }

private slots:
    void shortMessageGetsTheMinimumSize()
    {
        TfrmMsgDialog dialog(QStringLiteral("好"), QStringLiteral("友情提示"), false);
        QCOMPARE(dialog.size(), QSize(TfrmMsgDialog::MinWidth, TfrmMsgDialog::MinHeight));
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lbMsg"))->textInteractionFlags()
                & Qt::TextSelectableByMouse);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lbTitle"))->text(), QStringLiteral("友情提示"));
    }

    void enterAnswersYesEscapeNo()
    {
        pressWhenShown(Qt::Key_Return);
        QVERIFY(AskYesNo(QStringLiteral("确定要删除吗？")));
        pressWhenShown(Qt::Key_Escape);
        QVERIFY(!AskYesNo(QStringLiteral("确定要删除吗？")));
    }
};

QTEST_MAIN(TestMsgDialog)
#include "tst_msgdialog.moc"
