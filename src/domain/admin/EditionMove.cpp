/*
 * Both directions check the operator and prepare an empty target, then share copyAndProve: open
 * the target, copy, compare both sides, run the integrity check on the copy, and time the whole. A
 * failed copy stops early with a message that the target is unchanged. Differences and findings
 * are collected into Outcome instead of failing, and Outcome::ok() decides whether the copy is fit
 * for use. Only the PostgreSQL direction adds the set to the server's list, and only when the copy
 * proved equal.
 */
#include "domain/admin/EditionMove.h"

#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/Tdm.h"
#include "domain/admin/AccountSetList.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace EditionMove {

namespace {

// The timer covers opening, copying, comparing and checking. A query that fails during compare or
// check returns a status; differences that are found go into the Outcome instead.
Result<Outcome> copyAndProve(Tdm &dm, const ConnectionConfig &target, const AccountSetTransfer::Progress &progress)
{
    QElapsedTimer timer;
    timer.start();
    Connection con;
    if (Status s = con.open(target); !s)
        return s;
    const AccountSetTransfer::Side from{dm.ADOCon(), dm.dialect()};
    const AccountSetTransfer::Side to{con.database(), con.dialect()};
    // The "target unchanged" wording relies on copy working in one transaction on the target.
    if (Status s = AccountSetTransfer::copy(from, to, progress); !s)
        return Result<Outcome>::failure(QStringLiteral("转换失败，目标数据库没有改动：") + s.error());
    Outcome out;
    out.target = target;
    const Result<QStringList> differences = AccountSetTransfer::compare(from, to);
    if (!differences)
        return differences.status();
    out.differences = *differences;
    const Result<Integrity::Report> checked = Integrity::check(con.database(), con.dialect());
    if (!checked)
        return checked.status();
    for (const Integrity::Finding &f : checked->findings)
        out.findings.append(f.line());
    out.elapsedMs = timer.elapsed();
    return out;
}

} // namespace

Status checkOperator(const Tdm &dm)
{
    if (dm.appState().OperatorCode.trimmed() != QLatin1String("admin"))
        return Status::failure(QStringLiteral("只有系统管理员(admin)可以转换账套。"));
    return Status::success();
}

Result<Outcome> toPostgres(Tdm &dm, const ConnectionConfig &target, const AccountSetTransfer::Progress &progress)
{
    if (Status s = checkOperator(dm); !s)
        return s;
    if (Status s = AccountSetFiles::initPostgres(target); !s)
        return s;
    Result<Outcome> out = copyAndProve(dm, target, progress);
    // Registration happens only for a proven copy, so workstations are never offered a set whose
    // sums or integrity disagree.
    if (out && out->ok())
        if (Status s = AccountSetList::registerOnServer(
                target, QStringLiteral("由单机版账套“%1”升级").arg(dm.appState().AccountSetName)); !s)
            return Result<Outcome>::failure(QStringLiteral("账套已复制，但未能加入服务器的账套列表：") + s.error());
    return out;
}

Result<Outcome> toSqliteFile(Tdm &dm, const QString &rawPath, const AccountSetTransfer::Progress &progress)
{
    if (Status s = checkOperator(dm); !s)
        return s;
    // Made absolute so the existence test, the new file and the message all name the same file; an
    // existing file is refused.
    const QString path = QFileInfo(rawPath).absoluteFilePath();
    if (QFileInfo::exists(path))
        return Result<Outcome>::failure(QStringLiteral("文件已存在，请指定新的账套文件：%1").arg(path));
    if (Status s = AccountSetFiles::createSQLiteAccountSet(path); !s)
        return s;
    return copyAndProve(dm, ConnectionConfig::sqliteFile(path), progress);
}

} // namespace EditionMove
