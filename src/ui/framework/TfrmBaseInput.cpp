/*
 * Builds the modal input dialog: a field grid that starts with the code row, a bevel and a button
 * row. addField adds caption/control rows and chains the tab order through m_lastField. addButton
 * puts extra buttons ahead of btnAdd. On the first show, every input widget the dialog then
 * contains is connected so that an edit marks the data modified, the flag is cleared, and a
 * dimming layer is laid over the main window; the destructor deletes that layer. done catches a
 * rejection with modified data and asks whether to save, drop the data or stay.
 */
#include "ui/framework/TfrmBaseInput.h"

#include "ui/common/MsgDialog.h"
#include "ui/shell/TfrmClose.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QFrame>
#include <QMainWindow>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBaseInput::TfrmBaseInput(Tdm &dm, QWidget *parent) : TfrmBase(parent), m_dm(dm)
{
    // Only the close box in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("pnlFields"));
    // Each logical column uses two grid columns: the caption in column 2c and the control in 2c+1.
    m_fields = new QGridLayout(body);
    m_fields->setContentsMargins(16, 16, 16, 8);
    m_fields->setHorizontalSpacing(8);
    m_fields->setVerticalSpacing(8);

    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    lblCode = new QLabel(QStringLiteral("编码"), this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    lblCode->setBuddy(edtCode);
    m_fields->addWidget(lblCode, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_fields->addWidget(edtCode, 0, 1);
    // The tab chain starts at edtCode, so the first added field follows the code field.
    m_lastField = edtCode;

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    btnAdd = new QPushButton(QStringLiteral("新增(&A)"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setEnabled(false);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {btnAdd, btnSave, btnClose}) {
        // No button becomes the default when it gets focus, so Enter does not press one
        // implicitly.
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
    }
    // Closing goes through reject and so through done, where the save question is asked.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(16, 4, 16, 12);
    m_buttons->addStretch();
    m_buttons->addWidget(btnAdd);
    m_buttons->addWidget(btnSave);
    m_buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body, 1);
    layout->addWidget(Bevel1);
    layout->addLayout(m_buttons);
}

TfrmBaseInput::~TfrmBaseInput()
{
    delete m_layer;
}

void TfrmBaseInput::addField(const QString &caption, QWidget *control, int row, int column, int span)
{
    // A negative row means the next one: QGridLayout's rowCount, which is 1 right after the code
    // row.
    if (row < 0)
        row = m_fields->rowCount();
    auto *label = new QLabel(caption, this);
    label->setBuddy(control);
    // The label's name is "lbl" plus the control's name without its first three letters, for
    // example "edtName" gives "lblName".
    if (!control->objectName().isEmpty())
        label->setObjectName(QStringLiteral("lbl") + control->objectName().mid(3));
    m_fields->addWidget(label, row, column * 2, Qt::AlignRight | Qt::AlignVCenter);
    // A span s covers 2s-1 grid columns. For example, column 0 with span 2 puts the control at
    // grid column 1 across 3 columns, through the control cell of column 1.
    m_fields->addWidget(control, row, column * 2 + 1, 1, span * 2 - 1);
    // Tab (and Enter) order: the fields in the order added, then the buttons.
    QWidget::setTabOrder(m_lastField, control);
    m_lastField = control;
    // A field made of an edit and its buttons: the buttons follow the edit.
    if (control->focusProxy())
        for (auto *b : control->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            if (b->focusPolicy() & Qt::TabFocus) {
                QWidget::setTabOrder(m_lastField, b);
                m_lastField = b;
            }
}

void TfrmBaseInput::addButton(QPushButton *button)
{
    button->setAutoDefault(false);
    // Index 0 is the stretch, so the button goes just before btnAdd; a second added button lands
    // before the first one.
    m_buttons->insertWidget(1, button);
}

QWidget *TfrmBaseInput::mainWindow()
{
    // Returns the first visible top-level QMainWindow, or null when none is visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

void TfrmBaseInput::showEvent(QShowEvent *event)
{
    // The layer goes under the dialog when it is first shown; a dialog
    // opened from a dialog (or over the close dialog's shade) finds one
    // there and makes no second one.
    if (!m_layerTried) {
        // The flag is set before the work, so later shows neither watch again nor lay a second
        // layer.
        m_layerTried = true;
        // What was filled in before the dialog showed is the starting point.
        watchInputs();
        m_modified = false;
        // Null when a layer is already there, and then the destructor deletes nothing.
        m_layer = TfrmLayer::overMainWindow();
    }
    TfrmBase::showEvent(event);
}

void TfrmBaseInput::watchInputs()
{
    const auto touched = [this] { m_modified = true; };
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textChanged, this, touched);
    for (QComboBox *c : findChildren<QComboBox *>())
        connect(c, &QComboBox::currentTextChanged, this, touched);
    for (QDateTimeEdit *d : findChildren<QDateTimeEdit *>())
        connect(d, &QDateTimeEdit::dateTimeChanged, this, touched);
    for (QTextEdit *t : findChildren<QTextEdit *>())
        connect(t, &QTextEdit::textChanged, this, touched);
    for (QPlainTextEdit *t : findChildren<QPlainTextEdit *>())
        connect(t, &QPlainTextEdit::textChanged, this, touched);
    // Only checkable buttons are watched, through toggled, so pressing a plain push button never
    // marks the data modified.
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        if (b->isCheckable())
            connect(b, &QAbstractButton::toggled, this, touched);
}

void TfrmBaseInput::done(int result)
{
    // The question is asked only for a rejection of modified data, in a mode that tracks changes,
    // while the dialog is visible; accepting, or closing when the dialog is already hidden, goes
    // straight through.
    if (result == QDialog::Rejected && m_modified && tracksChanges() && isVisible()) {
        switch (AskYesNoCancel(QStringLiteral("数据已修改，是否保存？"))) {
        case YesNoCancel::Cancel:
            // 取消 returns without closing, and the modified flag stays set.
            return;
        case YesNoCancel::No:
            break;
        case YesNoCancel::Yes:
            // A failed save keeps the dialog open with its data.
            if (!saveBeforeClose())
                return;
            // A save that closed the dialog itself is done.
            if (!isVisible())
                return;
            // A successful save that left the dialog open closes it as accepted.
            result = QDialog::Accepted;
            break;
        }
    }
    // Cleared before closing, so a later done on the same dialog does not ask again.
    m_modified = false;
    TfrmBase::done(result);
}
