/*
 * Edits how this workstation reaches the database server, reading and writing the settings file
 * named in the constructor. Three radio buttons sit in a button group whose ids 1 to 3 are the
 * stored LinkFlag values. All edits share one form, and two methods show or hide its rows:
 * showWayFields by the chosen way, and showMore for port, login and password. Values are loaded
 * once, in the constructor. btnYesClick validates, builds a ServerConfig and accepts only when
 * SettingsFile writes it, with refuse handling each rejected field.
 */
#include "ui/admin/TfrmNetConfig.h"

#include "core/SettingsFile.h"
#include "ui/common/MsgDialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QLineEdit *lineEdit(const char *name, QWidget *parent, bool secret = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (secret)
        e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

TfrmNetConfig::TfrmNetConfig(QString settingsFile, QWidget *parent)
    : QDialog(parent), m_settingsFile(std::move(settingsFile))
{
    setObjectName(QStringLiteral("TfrmNetConfig"));
    setWindowTitle(QStringLiteral("服务器配置程序"));
    auto *layout = new QVBoxLayout(this);

    btnLan = new QRadioButton(QStringLiteral("局域网服务器"), this);
    btnLan->setObjectName(QStringLiteral("btnLan"));
    btnWan = new QRadioButton(QStringLiteral("互联网(青禾动态IP账号)"), this);
    btnWan->setObjectName(QStringLiteral("btnWan"));
    btnYun = new QRadioButton(QStringLiteral("青禾云端服务器(互联网)"), this);
    btnYun->setObjectName(QStringLiteral("btnYun"));
    auto *ways = new QButtonGroup(this);
    // The ids map to LinkFlag: 1 local network, 2 dynamic-IP account over the internet, 3 hosted
    // server.
    ways->addButton(btnLan, 1);
    ways->addButton(btnWan, 2);
    ways->addButton(btnYun, 3);
    for (QRadioButton *b : {btnLan, btnWan, btnYun})
        layout->addWidget(b);

    // One form, so that the labels of every way line up; the rows of the
    // ways not chosen and the "更多" rows are hidden.
    m_form = new QFormLayout;
    edtIP = lineEdit("edtIP", this);
    edtWanUser = lineEdit("edtWanUser", this);
    edtWanPSW = lineEdit("edtWanPSW", this, true);
    edtPort = lineEdit("edtPort", this);
    edtName = lineEdit("edtName", this);
    edtPwd = lineEdit("edtPwd", this, true);
    m_form->addRow(QStringLiteral("请输入服务器端电脑的IP地址"), edtIP);
    m_form->addRow(QStringLiteral("用户名"), edtWanUser);
    m_form->addRow(QStringLiteral("验证密码"), edtWanPSW);
    m_form->addRow(QStringLiteral("服务器端口号："), edtPort);
    m_form->addRow(QStringLiteral("数据库用户名："), edtName);
    m_form->addRow(QStringLiteral("SA用户密码："), edtPwd);
    layout->addLayout(m_form);
    // Starts with the port, login and password rows hidden and m_moreShown false, so that
    // BitBtn1's first click shows them.
    showMore(false);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("更多(&M)..."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    btnYes = new QPushButton(QStringLiteral("保存(&Y)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setDefault(true);
    btnNo = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);
    layout->addLayout(buttons);
    layout->addStretch();

    const ServerConfig c = SettingsFile(m_settingsFile).loadServerConfig();
    edtPort->setText(c.ServerPort.isEmpty() ? SettingsFile::defaultServerPort() : c.ServerPort);
    edtName->setText(c.LoginNetName.isEmpty() ? QStringLiteral("sa") : c.LoginNetName);
    edtPwd->setText(c.PWD);
    edtIP->setText(c.ServerIP.isEmpty() ? QStringLiteral("127.0.0.1") : c.ServerIP);
    edtWanUser->setText(c.WanUser);
    edtWanPSW->setText(c.WanPsw);
    // button() gives null for an id outside 1 to 3, such as a missing or zero LinkFlag, and then
    // the local-network way is chosen.
    if (QAbstractButton *b = ways->button(c.LinkFlag))
        b->setChecked(true);
    else
        btnLan->setChecked(true);

    // Connected after the initial check, so the explicit call below sets the rows for the loaded
    // way. idToggled fires for the button turned off as well as the one turned on, and
    // showWayFields reads the current state, so being called twice does no harm.
    connect(ways, &QButtonGroup::idToggled, this, [this] { showWayFields(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { showMore(!m_moreShown); });
    connect(btnYes, &QPushButton::clicked, this, &TfrmNetConfig::btnYesClick);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
    showWayFields();
    setMinimumWidth(420);
}

// The IP row shows for the local and hosted ways, the account rows only for the internet way;
// adjustSize then fits the dialog to the rows left visible.
void TfrmNetConfig::showWayFields()
{
    // The hosted server is reached like a server on the local network.
    m_form->setRowVisible(edtIP, !btnWan->isChecked());
    m_form->setRowVisible(edtWanUser, btnWan->isChecked());
    m_form->setRowVisible(edtWanPSW, btnWan->isChecked());
    adjustSize();
}

void TfrmNetConfig::showMore(bool on)
{
    m_moreShown = on;
    for (QLineEdit *e : {edtPort, edtName, edtPwd})
        m_form->setRowVisible(e, on);
    adjustSize();
}

// If the rejected field sits in the "更多" rows, those are shown first, because focus cannot land on
// a hidden edit. It always returns false.
bool TfrmNetConfig::refuse(QLineEdit *field, const QString &message)
{
    if (field == edtPort || field == edtName || field == edtPwd)
        showMore(true);
    ShowWarning(message);
    field->setFocus();
    return false;
}

void TfrmNetConfig::btnYesClick()
{
    ServerConfig c;
    // The internet way is tested first, then hosted, and anything else is the local network (1).
    c.LinkFlag = btnWan->isChecked() ? 2 : btnYun->isChecked() ? 3 : 1;
    if (c.LinkFlag == 2) {
        if (edtWanUser->text().trimmed().isEmpty()) {
            refuse(edtWanUser, QStringLiteral("请输入青禾IP精灵的用户名。"));
            return;
        }
        if (edtWanPSW->text().trimmed().isEmpty()) {
            refuse(edtWanPSW, QStringLiteral("请输入青禾IP精灵的验证密码。"));
            return;
        }
    } else if (edtIP->text().trimmed().isEmpty()) {
        refuse(edtIP, QStringLiteral("服务器名或IP地址不能为空。"));
        return;
    }
    // The port and the login are checked whichever way is chosen.
    bool portOk = false;
    // The text is trimmed before parsing, so " 1433 " passes, while "0" or "70000" fail the range
    // test below and "14a" fails the parse.
    const int port = edtPort->text().trimmed().toInt(&portOk);
    if (edtPort->text().trimmed().isEmpty()) {
        refuse(edtPort, QStringLiteral("请输入服务器端口号。"));
        return;
    }
    if (!portOk || port < 1 || port > 65535) {
        refuse(edtPort, QStringLiteral("服务器端口号必须是 1 到 65535 之间的整数。"));
        return;
    }
    if (edtName->text().trimmed().isEmpty()) {
        refuse(edtName, QStringLiteral("数据库用户名不能为空。默认为：sa"));
        return;
    }
    // The fields of every way are stored, not just the chosen one, so switching ways later finds
    // the old values. The port is written back as the parsed number, so "01433" becomes "1433".
    c.ServerIP = edtIP->text();
    c.WanUser = edtWanUser->text();
    c.WanPsw = edtWanPSW->text();
    c.ServerPort = QString::number(port);
    c.LoginNetName = edtName->text();
    c.PWD = edtPwd->text();
    QString error;
    // On a write failure the error is shown and the dialog stays open with the entered values.
    if (!SettingsFile(m_settingsFile).saveServerConfig(c, &error)) {
        ShowError(error);
        return;
    }
    if (m_restartNotice)
        ShowInfo(QStringLiteral("服务器配置信息保存成功，请重新启动本软件。"));
    accept();
}
