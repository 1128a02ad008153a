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
//
// Typed data is never dropped without a word: once the dialog is shown,
// every edit of its inputs marks it modified, and closing it (关闭, Escape,
// the title bar's close box) with modified data asks "数据已修改，是否保存？"
// — 是 saves first (the dialog stays when the save fails), 否 drops the data,
// 取消 goes back to the dialog.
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
    void done(int result) override;

    // Unsaved typed data. A concrete dialog clears it where its data is
    // stored or freshly loaded (after a save, on a new record).
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    // The save of the close question; true when the data is stored.
    virtual bool saveBeforeClose() { return false; }
    // False in a mode that cannot change data (viewing).
    virtual bool tracksChanges() const { return true; }

    Tdm &m_dm;

private:
    void watchInputs();

    QGridLayout *m_fields = nullptr;
    class QHBoxLayout *m_buttons = nullptr;
    QWidget *m_lastField = nullptr;
    QWidget *m_layer = nullptr;
    bool m_layerTried = false;
    bool m_modified = false;
};
