/*
 * A modal welcome tip with a "never again" checkbox. The manual button only emits
 * manualRequested() and leaves the dialog open, the close button accepts it, and the caller reads
 * neverAgain() after exec() returns.
 */
#include "ui/shell/TfrmStartTip.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmStartTip::TfrmStartTip(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStartTip"));
    setWindowTitle(QStringLiteral("提示"));
    auto *text = new QLabel(QStringLiteral("欢迎使用青禾进销存标准版！\n\n第一次使用前，建议您先阅读使用说明书，"
                                           "了解基础资料的录入、单据的开单与审核以及报表的查询方法。"),
                            this);
    text->setWordWrap(true);
    m_never = new QCheckBox(QStringLiteral("以后不再提示这个窗口"), this);
    m_never->setObjectName(QStringLiteral("cbxNever"));
    auto *manual = new QPushButton(QStringLiteral("使用说明书"), this);
    manual->setObjectName(QStringLiteral("btnManual"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // Close is the default button, so Enter closes the tip.
    close->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_never);
    buttons->addStretch(1);
    buttons->addWidget(manual);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 12);
    layout->addWidget(text);
    layout->addLayout(buttons);
    setMinimumWidth(440);
    connect(manual, &QPushButton::clicked, this, &TfrmStartTip::manualRequested);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Reads the checkbox as the user left it, so it means something once exec() has returned.
bool TfrmStartTip::neverAgain() const { return m_never->isChecked(); }
