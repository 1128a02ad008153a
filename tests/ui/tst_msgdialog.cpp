/*
 * Exercises the message dialog and its helpers: a short message gets exactly the minimum size,
 * with selectable text and the given title; AskYesNo returns true on Enter and false on Escape;
 * ShowWarning dims an open main window with one frmLayer child that is gone once the message is
 * answered. The dialogs run modally, so pressWhenShown and the timer in mainWindowDimmedBehind
 * queue a zero-delay callback. That callback runs inside the modal loop and answers the active
 * modal widget.
 */
#include "ui/common/MsgDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

class TestMsgDialog : public QObject
{
    Q_OBJECT

    // Answers the next modal dialog with a key press.
    static void pressWhenShown(Qt::Key key)
    {
        // A zero timer fires once the event loop runs, and that loop is the dialog's modal loop,
        // so activeModalWidget is the dialog. The callback also checks that the dialog is at least
        // the minimum size.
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
        // A one-character message is smaller than the minimum, so the size is exactly MinWidth by
        // MinHeight.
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

    // The main window is dimmed behind a message, once, and no longer after it.
    void mainWindowDimmedBehind()
    {
        QMainWindow main;
        main.resize(600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        int layersWhileOpen = -1;
        // Runs inside the warning's modal loop: it counts the frmLayer children while the warning
        // is open, then closes it with Return.
        QTimer::singleShot(0, [&] {
            layersWhileOpen = int(main.findChildren<QWidget *>(QStringLiteral("frmLayer")).size());
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        });
        ShowWarning(QStringLiteral("没有数据可打印。"));
        // Exactly one layer while the warning was open, and none left once ShowWarning has
        // returned.
        QCOMPARE(layersWhileOpen, 1);
        QCOMPARE(main.findChildren<QWidget *>(QStringLiteral("frmLayer")).size(), 0);
    }
};

QTEST_MAIN(TestMsgDialog)
#include "tst_msgdialog.moc"
