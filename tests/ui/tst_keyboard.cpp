// Enter and Escape where a user presses them: in a box opened over a page
// or an editor (Enter answers the box, not the form behind it), in an
// editor (Escape closes it, asking first when typed data would be lost),
// and Qt's own dialogs in Chinese.
#include "ModalDriver.h"
#include "TestDatabases.h"

#include "data/Tdm.h"
#include "ui/common/ChineseUi.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/TfrmBaseBaseInfoInput.h"
#include "ui/master/MasterEditors.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A page as the main window hosts it: a form that is no window of its own,
// with two fields Enter walks between.
class Page : public TfrmBase
{
public:
    explicit Page(QWidget *host) : TfrmBase(host)
    {
        setWindowFlags(Qt::Widget);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    QLineEdit *first;
    QLineEdit *second;
};

// An editor with one field whose save is counted.
class Editor : public TfrmBaseBaseInfoInput
{
public:
    explicit Editor(Tdm &dm) : TfrmBaseBaseInfoInput(dm)
    {
        name = new QLineEdit(this);
        addField(QStringLiteral("名称"), name);
    }
    QLineEdit *name;
    int inserted = 0;

protected:
    WriteResult InsertRecord() override
    {
        ++inserted;
        return true;
    }
};

// Presses Enter in the focus widget of the next modal window; a window
// still open a moment later is closed (the test then fails, never hangs).
void enterInNextModal(QString *title = nullptr)
{
    ModalDriver::onNextModal([title](QWidget *w) {
        if (title)
            *title = w->windowTitle();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Return);
        QTimer::singleShot(1000, w, [w] {
            if (w->isVisible())
                static_cast<QDialog *>(w)->done(-1);
        });
    });
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ChineseUi::install(*qApp)); }

    void enterAnswersTheBoxOverAPage()
    {
        QWidget window;
        auto *page = new Page(&window);
        (new QVBoxLayout(&window))->addWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        page->first->setFocus();

        // The page's own rule still walks its fields.
        QTest::keyClick(page->first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), page->second);

        // An input box over the page takes Enter as its OK.
        enterInNextModal();
        bool ok = false;
        const QString typed = QInputDialog::getText(page, QStringLiteral("新增"), QStringLiteral("类别名称"),
                                                    QLineEdit::Normal, QStringLiteral("饮料"), &ok);
        QVERIFY(ok);
        QCOMPARE(typed, QStringLiteral("饮料"));
    }

    void enterAnswersTheMessageOverAnEditor()
    {
        Tdm dm;
        Editor editor(dm);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QApplication::setActiveWindow(&editor);
        enterInNextModal();
        TfrmMsgDialog box(QStringLiteral("是否继续？"), QStringLiteral("系统询问"), true, &editor);
        QCOMPARE(box.exec(), int(QDialog::Accepted));
    }

    void escapeClosesAnEditorAskingWhenTyped()
    {
        Tdm dm;
        {
            Editor editor(dm);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            QTest::keyClick(editor.name, Qt::Key_Escape);
            QVERIFY(!editor.isVisible()); // nothing typed: no question
        }
        Editor editor(dm); // in add mode
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QApplication::setActiveWindow(&editor);
        QTest::keyClicks(editor.name, QStringLiteral("Cola"));

        // 取消 (here by Escape in the question) goes back to the editor.
        QString text;
        ModalDriver::onNextModal([&text](QWidget *w) {
            text = w->findChild<QLabel *>(QStringLiteral("lbMsg"))->text();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::keyClick(editor.name, Qt::Key_Escape);
        QCOMPARE(text, QStringLiteral("数据已修改，是否保存？"));
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.name->text(), QStringLiteral("Cola"));

        // 是 saves first, then the editor closes.
        ModalDriver::MessageDriver yes({true, true});
        QTest::keyClick(editor.name, Qt::Key_Escape);
        QTRY_VERIFY(!editor.isVisible());
        QCOMPARE(editor.inserted, 1);
        QCOMPARE(yes.seen.value(0), QStringLiteral("数据已修改，是否保存？"));
    }

    // A number field of an editor swallows what is no number, but not Escape.
    void escapeInANumberField()
    {
        QH_OPEN_ACCOUNT_SET(db, TestDatabases::Engine::SQLite);
        TfrmEditCustom dialog(db.dm());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget *rate = dialog.field(QStringLiteral("edtJK"));
        QVERIFY(rate);
        QTest::keyClick(rate, Qt::Key_A);
        QCOMPARE(qobject_cast<QLineEdit *>(rate)->text(), QString());
        QTest::keyClick(rate, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    void qtDialogsSpeakChinese()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

        QFileDialog files(nullptr, QStringLiteral("打开要导入的EXCEL文件"));
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.show();
        QVERIFY(QTest::qWaitForWindowExposed(&files));
        const auto *lookIn = files.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QVERIFY2(!lookIn->text().contains(QStringLiteral("Look")), qPrintable(lookIn->text()));
        files.close();
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
