#include "data/Tdm.h"

#include "data/Transaction.h"
#include "data/backup/AccountSetCopy.h"
#include "data/schema/SchemaBuilder.h"
#include "data/schema/SearchIndexes.h"
#include "data/schema/SeedRows.h"
#include "data/sql/Statements.h"

#include "core/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>


namespace {

// A save that waits for other workstations' writes says so through the
// progress notice (the connection forgets it when it closes).
void showWaits(Tdm &dm)
{
    Transaction::setWaitNotice(dm.ADOCon().connectionName(),
                               {[&dm](const QString &text) { dm.showProgress(text); }, [&dm] { dm.hideProgress(); }});
}

} // namespace

Status Tdm::ConnToAccount(const ConnectionConfig &config)
{
    static const QString Failed = QStringLiteral("连接系统数据库发生错误，不能启动应用程序，请您重新启动！\n");
    if (config.isSQLite() && !QFileInfo(config.sqlitePath).isFile())
        return Status::failure(QStringLiteral("账套文件不存在，不能启动应用程序！请您与软件开发商联系。\n")
                               + config.sqlitePath);
    if (Status s = m_con.open(config); !s)
        return Status::failure((config.isSQLite() ? Failed
                                                  : QStringLiteral("连接到指定账套失败，请正确配置服务器信息。\n"))
                               + s.error());
    // An account set must hold its tables; anything else is not one.
    if (Status s = Sql::runFixed(ADOCon(), QStringLiteral("SELECT count(*) FROM ZlUserInfo")); !s) {
        m_con.close();
        return Status::failure(Failed + s.error());
    }
    // Sets made by an earlier version get the indexes added since; a
    // workstation without the right to create them still works, only slower.
    if (Status s = SchemaBuilder::addMissingTablesAndColumns(m_con.database(), dialect(), Schema::accountSetTables()); !s)
        qWarning("qinghe: account set not brought up to date: %s", qPrintable(s.error()));
    if (Status s = SeedRows::addMissingModules(m_con.database()); !s)
        qWarning("qinghe: rights catalogue not brought up to date: %s", qPrintable(s.error()));
    if (Status s = SchemaBuilder::addMissingIndexes(m_con.database(), dialect(), Schema::accountSetTables()); !s)
        qWarning("qinghe: index not added: %s", qPrintable(s.error()));
    // Sets made before the choosers searched anywhere get their search
    // indexes, built once from the records there are.
    if (Status s = SearchIndexes::ensure(m_con.database(), dialect()); !s)
        qWarning("qinghe: search index not created, the choosers search without it: %s", qPrintable(s.error()));
    showWaits(*this);
    return Status::success();
}

Status Tdm::InitVar()
{
    SettingsFile file(m_state.settingsFile());
    file.createIfMissing(m_state.AppPath);
    m_settings = file.load(m_state.AppPath);
    const ServerConfig server = file.loadServerConfig();
    m_state.ServerIP = server.ServerIP;
    m_state.LinkFlag = server.LinkFlag;
    m_state.HelpFile = m_state.AppPath + QStringLiteral("Help.html");

    const Result<Sql::Row> company = Sql::firstRow(ADOCon(), QStringLiteral("SELECT * FROM ZlCompany"));
    if (!company)
        return company.status();
    if (company->found) {
        auto field = [&company](const char *name) { return company->value(QString::fromLatin1(name)).toString().trimmed(); };
        m_state.CompanyName = field("CompanyName");
        m_state.CompanyAddr = field("CompanyAddr");
        m_state.CompanyPhone = field("CompanyPhone");
        m_state.CompanyFax = field("CompanyFax");
        m_state.CompanyMan = field("CompanyMan");
        m_state.CompanyEmail = field("CompanyEMail");
    }
    return Status::success();
}

Status Tdm::CompressDB()
{
    const ConnectionConfig config = m_con.config();
    if (!config.isSQLite())
        return Status::failure(QStringLiteral("网络版账套由数据库服务器维护，无需压缩。"));
    const QString path = config.sqlitePath;
    if (!QFileInfo(path).isFile())
        return Status::failure(QStringLiteral("账套文件不存在：%1").arg(path));

    const QString temp = path + QStringLiteral(".compact-tmp");
    QFile::remove(temp); // a leftover of an interrupted compaction
    if (Status s = Sql::run(ADOCon(), QStringLiteral("VACUUM INTO ?"), {temp}); !s) {
        QFile::remove(temp);
        return s;
    }
    if (!Connection::looksLikeSQLiteFile(temp)) {
        QFile::remove(temp);
        return Status::failure(QStringLiteral("压缩后的文件无效。"));
    }
    return AccountSetCopy::replaceOpenFile(*this, temp);
}
