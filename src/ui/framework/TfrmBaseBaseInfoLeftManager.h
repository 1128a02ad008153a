#pragma once

#include "data/search/TSearchObj.h"
#include "ui/framework/TfrmBaseBaseInfoManager.h"

#include <functional>

class ClassTreeView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;

// The list page with a class tree on the left and a search bar over the
// grid. A concrete page names its class table (setClassTree), offers its
// search columns in FillComboBoxField (addSearchField) and may add the
// class commands to the tree's menu (addClassCommands).
class TfrmBaseBaseInfoLeftManager : public TfrmBaseBaseInfoManager
{
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoLeftManager(Tdm &dm, QWidget *parent = nullptr);

    ClassTreeView *tvClass = nullptr;
    QSplitter *BaseLeft = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N16 = nullptr;
    QWidget *Panel2 = nullptr;
    QComboBox *cbbField = nullptr;
    QLineEdit *edtKey = nullptr;
    QCheckBox *cbxLike = nullptr;
    QPushButton *btnSearch = nullptr;

    // Called each time the field list drops down, after it was cleared.
    virtual void FillComboBoxField() {}
    // Builds the condition and refreshes; a bad date key is refused with a
    // warning and leaves the list as it is.
    virtual void SearchRecord(const QString &fieldName, const QString &key, bool exact);
    void btnSearchClick();

    bool enterPressed(QWidget *focus) override;
    // Fills the field list now (as dropping it down does).
    void refillFields();

protected:
    // The class table of the tree, the master table (for the delete check)
    // and the list's class column (e.g. "ClassID" or "a.ClassID").
    void setClassTree(const QString &classTable, const QString &masterTable, const QString &classColumn);
    // Offers a column in the search bar (within FillComboBoxField).
    void addSearchField(const TFieldObj &field);
    // The table the search columns belong to (checked with the schema).
    void setSearchTable(const QString &table) { m_searchTable = table; }
    // The search column chosen when the page opens (a column name); the
    // first one offered when empty or not offered.
    void setDefaultSearchField(const QString &column) { m_defaultField = column; }
    // Adds "新增同级类别" … "删除当前类别" to the tree's menu.
    void addClassCommands();
    // The rows of the selected class and its sub-classes (all for the root).
    virtual void classChanged();

    void firstShow() override;

private:
    QList<TFieldObj> m_fields;
    QString m_searchTable;
    QString m_defaultField;
    QString m_classTable;
    QString m_masterTable;
    QString m_classColumn;
};
