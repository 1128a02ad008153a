#pragma once

#include "core/Status.h"
#include "ui/framework/TfrmBaseInput.h"

#include <functional>

// The master-data edit dialog: add (FOpt 0), modify (1) and view (2) modes
// and the save protocol. A list page creates the concrete dialog, calls
// showAdd(), showEdit(code) or showView(code) and drops it afterwards.
//
// A concrete dialog fills in:
//   CheckRecord()   – warns, focuses the field and returns false on a bad input;
//   InsertRecord()  – writes a new record (through a domain service);
//   UpdateRecord()  – writes the changed record;
//   AddRecord(), EditRecord(code), ViewRecord(code) – call the base first,
//                     then fill the fields / decide the focus.
// Chooser fields (filled from a chooser and kept across "新增") are line
// edits marked with markChooserField(); combo boxes keep their text too.
class TfrmBaseBaseInfoInput : public TfrmBaseInput
{
    Q_OBJECT
public:
    enum Mode { Adding = 0, Modifying = 1, Viewing = 2 };

    explicit TfrmBaseBaseInfoInput(Tdm &dm, QWidget *parent = nullptr);

    int FOpt = Adding;

    // Mode setup, then the dialog modally; the exec() result.
    int showAdd();
    int showEdit(const QString &code);
    int showView(const QString &code);

    // The outcome of a write: a failure is "raised an error" (its text is
    // shown after "保存失败，错误信息：" / "修改失败，错误信息："); false means
    // the dialog already told the user why and stays open.
    using WriteResult = Result<bool>;

    // The "新增(&A)" routine: back to add mode with cleared inputs and,
    // where automatic codes are on, a fresh code.
    void btnAddClick();
    // The save protocol of "保存(&S)".
    void btnSaveClick();

    // Marks a line edit filled from a chooser: clearing leaves it alone.
    static void markChooserField(QWidget *edit);
    static bool isChooserField(const QWidget *w);

    // Replaces the source of automatic master-data codes (table, column,
    // prefix → next code); by default the data module's GetAutoCode.
    using AutoCodeFn = std::function<QString(Tdm &, const QString &table, const QString &column, const QString &prefix)>;
    static void setAutoCodeSource(AutoCodeFn fn);

protected:
    virtual WriteResult InsertRecord() { return true; }
    virtual WriteResult UpdateRecord() { return true; }
    virtual bool CheckRecord() { return true; }
    virtual void AddRecord();
    virtual bool EditRecord(const QString &ACode);
    virtual bool ViewRecord(const QString &ACode);
    bool saveBeforeClose() override;
    bool tracksChanges() const override { return FOpt != Viewing; }

    // Empties plain edits and memos, sets date editors to today; chooser
    // fields and combo boxes keep their contents.
    void clearInputs();
    // The next automatic code for this dialog's table, or empty.
    QString nextAutoCode() const;
};
