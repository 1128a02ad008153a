#pragma once

#include "ui/framework/TfrmBase.h"

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class Tdm;

// A modal input dialog: a field area (the code field "编码" first), a bevel
// and the buttons "新增(&A)" (disabled at first), "保存(&S)", "关闭(&C)".
// While it is open the main window lies under the dimming layer.
class TfrmBaseInput : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmBaseInput(Tdm &dm, QWidget *parent = nullptr);
    ~TfrmBaseInput() override;

    QPushButton *btnAdd = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;
    QLineEdit *edtCode = nullptr;
    QLabel *lblCode = nullptr;
    QFrame *Bevel1 = nullptr;

    // The dimming layer (TfrmLayer) this dialog laid over the main window;
    // none when one was already there.
    QWidget *frmLayer() const { return m_layer; }
    // The program's main window (the first visible QMainWindow), if any.
    static QWidget *mainWindow();

protected:
    // The field grid: row 0 holds "编码" and edtCode. Concrete dialogs add
    // their rows with addField().
    QGridLayout *fields() const { return m_fields; }
    // A caption and its control in the next free row (or at row/column).
    void addField(const QString &caption, QWidget *control, int row = -1, int column = 0, int span = 1);
    // Puts a button beside btnAdd (e.g. btnPrint).
    void addButton(QPushButton *button);

    void showEvent(QShowEvent *event) override;

    Tdm &m_dm;

private:
    QGridLayout *m_fields = nullptr;
    class QHBoxLayout *m_buttons = nullptr;
    QWidget *m_lastField = nullptr;
    QWidget *m_layer = nullptr;
    bool m_layerTried = false;
};
