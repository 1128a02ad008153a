#pragma once

#include "domain/operators/OperatorAdmin.h"
#include "domain/operators/RightsService.h"

#include <QWidget>

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Tdm;

// "操作员权限管理": the operators and the rights tree of the one in the
// current row.
class TfrmUserManager : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmUserManager(Tdm &dm, QWidget *parent = nullptr);

    // The operator the rights tree was loaded for.
    QString treeOwner() const { return m_treeOwner; }
    QString selectedCode() const;
    QTreeWidget *tree() const { return m_tree; }
    QTableWidget *grid() const { return m_grid; }
    void refreshList(const QString &select = {});

private:
    void loadTree(const QString &code);
    void setAllTicks(bool ticked);
    QString selectedName() const;
    void btnAddClick();
    void btnModClick();
    void btnDelClick();
    void btnSaveClick();
    void btnSelectAllClick();
    void btnCleanClick();

    Tdm &m_dm;
    OperatorAdmin m_admin;
    RightsService m_rights;
    QTableWidget *m_grid;
    QTreeWidget *m_tree;
    QString m_treeOwner;
};
