#pragma once

#include "ui/framework/TfrmBase.h"

#include <functional>
#include <optional>

class QPushButton;
class QTableWidget;
class Tdm;

// The dictionary dialog of colours, brands, models, in/out types,
// settlement types and units (table types 1..6): add, rename, delete and
// choose a name. ShowME(type) shows it modally; GetName() is the name
// chosen ("选择"), empty when closed.
class TfrmGroup : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmGroup(Tdm &dm, QWidget *parent = nullptr);

    QTableWidget *DBGrid = nullptr;
    QPushButton *btnAdd = nullptr, *btnMod = nullptr, *btnDel = nullptr, *btnSelect = nullptr, *btnClose = nullptr;

    int ShowME(int tableType);
    // Loads the list without showing (ShowME does this first).
    bool load(int tableType);
    QString GetName() const { return m_name; }
    int FTableType = 0;

    void btnAddClick();
    void btnModClick();
    void btnDelClick();
    void btnSelectClick();

    // The name prompt (tests replace it): title, prompt, default text.
    using Prompt = std::function<std::optional<QString>(QWidget *, const QString &, const QString &, const QString &)>;
    static void setPrompt(Prompt prompt);

private:
    QString currentName() const;

    Tdm &m_dm;
    QString m_name;
};
