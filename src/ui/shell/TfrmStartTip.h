#pragma once

#include <QDialog>

class QCheckBox;

// The start tip shown once per run until it is switched off.
class TfrmStartTip : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStartTip(QWidget *parent = nullptr);
    bool neverAgain() const;

signals:
    void manualRequested();

private:
    QCheckBox *m_never;
};
