#pragma once

#include "ui/framework/TfrmBase.h"

class ClassTreeView;
class QPushButton;
class Tdm;

// The class chooser "类别选择" of the edit dialogs. GetClass() gives the
// chosen class as "12)食品", or empty when closed without choosing.
class TfrmClassSelect : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmClassSelect(Tdm &dm, QWidget *parent = nullptr);

    ClassTreeView *TreeView1 = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;
    QPushButton *BitBtn1 = nullptr; // 新增同级分类
    QPushButton *BitBtn2 = nullptr; // 新增下级分类
    QPushButton *BitBtn3 = nullptr; // 修改选中分类

    // Loads the tree of `table` and shows the chooser modally.
    int ShowMe(const QString &table);
    // Loads without showing (ShowMe does this first).
    void load(const QString &table);
    QString GetClass() const { return FClass; }

    void btnYesClick();
    void btnNoClick();
    bool enterPressed(QWidget *focus) override;

    // The menu item whose page rights govern adding and renaming classes
    // of a class table (mmSpClass, mmCustomClass, mmEmpClass).
    static QString rightsPageOf(const QString &table);

private:
    void applyRights();

    Tdm &m_dm;
    QString FTableName;
    QString FClass;
};
