#pragma once

#include "domain/operators/OpResult.h"

#include <QList>
#include <QString>

#include <optional>

class Tdm;

// The operators page and the operator dialog: listing, adding, editing and
// deleting operators with their checks and messages. Creating, deleting
// and switching operators on or off is for "admin" alone; anyone else may
// edit only his own row. Every guard is checked here, whatever the page
// shows.
class OperatorAdmin
{
public:
    explicit OperatorAdmin(Tdm &dm) : m_dm(dm) {}

    struct ListRow
    {
        QString code, name, note;
        int useState = 0;
    };
    // "SELECT * FROM ZlUserInfo" without the secrets.
    QList<ListRow> list() const;

    // The dialog's fields. Passwords are never read back: on modify an empty
    // password keeps the stored one, an empty question or answer keeps the
    // stored one.
    struct Form
    {
        QString code, name, password1, password2;
        QString state; // "使用", "停用" or empty
        QString question, answer, note;
    };
    enum class Mode { Add, Modify };

    bool currentIsAdmin() const;
    static bool isAdminCode(const QString &code) { return code.trimmed().toUpper() == QLatin1String("ADMIN"); }

    // 新建 / 修改 on the page: may the signed-in operator open the dialog?
    OpResult checkAdd() const;
    OpResult checkModify(const QString &selectedCode) const;
    // The dialog's pre-fill for modify (no password): "没有此用户信息。" when absent.
    std::optional<Form> load(const QString &code) const;

    OpResult save(Mode mode, const Form &form);

    // 删除: the checks before the question, then the deletion (checked again).
    OpResult checkDelete(const QString &selectedCode) const;
    OpResult remove(const QString &selectedCode);

    // The typing rules of the dialog, also applied when saving.
    static bool isCodeChar(QChar c);
    static bool isPasswordChar(QChar c);

private:
    Tdm &m_dm;
};
