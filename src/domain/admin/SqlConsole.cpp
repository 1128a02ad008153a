/*
 * An administrator-only SQL tool with two paths. query runs a single read statement inside a
 * read-only transaction that is always rolled back, and returns the column names and at most
 * MaxRows rows. runScript runs one statement per line inside one Transaction, writes the script
 * text to the operation log in that same transaction, and commits only when every line and the log
 * row succeed. Both screen the text before it reaches the database: the first keyword decides what
 * is allowed, and severalStatements refuses a second statement after a semicolon.
 */
#include "domain/admin/SqlConsole.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLog.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace SqlConsole {

namespace {

Status adminOnly(const Tdm &dm)
{
    if (dm.appState().OperatorCode.trimmed() != QLatin1String("admin"))
        return Status::failure(AdminOnly);
    return Status::success();
}

// The statement's first word, upper case, after leading comments.
QString firstKeyword(const QString &sql)
{
    static const QRegularExpression lead(QStringLiteral(R"(^(\s+|--[^\n]*\n?|/\*.*?\*/)*)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString rest = sql;
    rest.remove(lead);
    static const QRegularExpression word(QStringLiteral(R"(^[A-Za-z]+)"));
    return word.match(rest).captured(0).toUpper();
}

// True when `sql` holds more than one statement: a ";" outside quotes and
// comments with more text after it. The tool runs one statement at a time,
// so that no line can end the tool's transaction and go on outside it.
bool severalStatements(const QString &sql)
{
    // quote holds the opening quote while scanning inside a string, and only the same character
    // closes it. Example: "SELECT 1; " has only blanks after the ";" and gives false; "SELECT 1;
    // SELECT 2" gives true.
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') {
            return false; // the rest of the line is a comment
        } else if (c == u';') {
            if (!sql.mid(i + 1).trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

// The only first words query accepts.
const QStringList ReadKeywords{QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES"),
                               QStringLiteral("EXPLAIN"), QStringLiteral("TABLE"), QStringLiteral("SHOW")};
// First words a script line may not start with, because the tool opens and ends its own
// transaction.
const QStringList TransactionKeywords{QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),  QStringLiteral("END"),
                                      QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
                                      QStringLiteral("START"),    QStringLiteral("ABORT"),   QStringLiteral("PREPARE"),
                                      QStringLiteral("ATTACH"),   QStringLiteral("DETACH"),  QStringLiteral("VACUUM")};

// A read-only transaction on the connection, ended (rolled back) when the
// object dies.
class ReadOnlyTransaction
{
public:
    explicit ReadOnlyTransaction(Tdm &dm) : m_dm(dm)
    {
        const bool sqlite = dm.connectionConfig().isSQLite();
        m_status = Sql::runFixed(dm.ADOCon(), sqlite ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN READ ONLY"));
        if (m_status && sqlite) {
            m_status = Sql::runFixed(dm.ADOCon(), QStringLiteral("PRAGMA query_only = ON"));
            m_queryOnly = m_status.ok();
        }
    }
    ~ReadOnlyTransaction()
    {
        // Rolled back even after a pure read, then query_only is switched off so the shared
        // connection can write again afterwards.
        Sql::runFixed(m_dm.ADOCon(), QStringLiteral("ROLLBACK"));
        if (m_queryOnly)
            Sql::runFixed(m_dm.ADOCon(), QStringLiteral("PRAGMA query_only = OFF"));
    }
    const Status &status() const { return m_status; }

private:
    Tdm &m_dm;
    Status m_status;
    bool m_queryOnly = false;
};

} // namespace

Result<QueryResult> query(Tdm &dm, const QString &text)
{
    if (Status s = adminOnly(dm); !s)
        return s;
    const QString sql = text.trimmed();
    if (!ReadKeywords.contains(firstKeyword(sql)))
        return Result<QueryResult>::failure(QStringLiteral("查询命令只能是查询语句（SELECT …）。"));
    if (severalStatements(sql))
        return Result<QueryResult>::failure(QStringLiteral("一次只能执行一条查询语句。"));
    // Declared before the query, so the query object is destroyed first and the rollback runs
    // after every row has been read.
    ReadOnlyTransaction readOnly(dm);
    if (!readOnly.status())
        return readOnly.status();
    Result<QSqlQuery> found = Sql::rows(dm.ADOCon(), sql);
    if (!found)
        return found.status();
    QSqlQuery q = std::move(found.value());
    QueryResult result;
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c)
        result.columns << record.fieldName(c);
    while (q.next()) {
        // Stops at MaxRows and sets truncated only when a further row exists: a result of exactly
        // MaxRows rows is not marked truncated.
        if (result.rows.size() == MaxRows) {
            result.truncated = true;
            break;
        }
        QVariantList row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        result.rows << row;
    }
    return result;
}

QStringList scriptLines(const QString &text)
{
    QStringList lines;
    // Any newline style splits, blank lines are dropped, and each trimmed line is one statement,
    // so no statement can span lines.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString statement = line.trimmed();
        if (!statement.isEmpty())
            lines << statement;
    }
    return lines;
}

Status runScript(Tdm &dm, const QString &text)
{
    if (Status s = adminOnly(dm); !s)
        return s;
    const QStringList lines = scriptLines(text);
    if (lines.isEmpty())
        return Status::failure(QStringLiteral("SQL命令不能为空。"));
    // Refused before anything runs: what would step outside the transaction.
    for (int i = 0; i < lines.size(); ++i) {
        // Line numbers in the messages count non-blank lines from 1, not the editor's own lines.
        if (TransactionKeywords.contains(firstKeyword(lines.at(i))))
            return Status::failure(QStringLiteral("第 %1 行：事务命令由本工具自己处理，不能写在脚本中。\n%2").arg(i + 1).arg(lines.at(i)));
        if (severalStatements(lines.at(i)))
            return Status::failure(QStringLiteral("第 %1 行：每行只能写一条命令。\n%2").arg(i + 1).arg(lines.at(i)));
    }
    // One transaction for all lines; any failing line returns before commit, with its number, text
    // and error.
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    for (int i = 0; i < lines.size(); ++i)
        if (Status s = Sql::runFixed(dm.ADOCon(), lines.at(i)); !s)
            return Status::failure(QStringLiteral("第 %1 行：%2\n%3").arg(i + 1).arg(lines.at(i), s.error()));
    // What was run, in the same transaction: a script that rolls back
    // leaves no row. The text is the administrator's own; a long one is
    // kept only in part.
    QString statements = lines.join(u'\n');
    // Keeps the first LoggedTextLimit characters and appends the full length.
    if (statements.size() > LoggedTextLimit)
        statements = statements.left(LoggedTextLimit) + QStringLiteral("…（共 %1 个字符）").arg(statements.size());
    if (Status s = OperLog::append(dm.ADOCon(), dm.dialect(),
                                   OperLog::entry(dm.appState(), OperLog::Action::SqlRun, OperLog::AccountSetKind,
                                                  dm.appState().AccountSetName,
                                                  DocumentDiff::facts({{QStringLiteral("SQL"), statements}})));
        !s)
        return s;
    // The log row commits together with the statements, or not at all.
    return tx.commit();
}

} // namespace SqlConsole
