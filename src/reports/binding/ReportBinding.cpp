/*
 * Turns template names into file paths, reads a document's header and lines into in-memory data
 * sources, and binds sources, variables and two functions into a ReportEngine. load reads an .fr3
 * file, passes its read warnings on to the engine, binds it and then prepares it, so a caller gets
 * either a prepared engine or a failure. Each document query binds the trimmed bill number as its
 * one parameter.
 */
#include "reports/binding/ReportBinding.h"

#include "core/AppPaths.h"
#include "core/CommonText.h"
#include "core/FileNames.h"
#include "data/Tdm.h"
#include "data/sql/Statements.h"
#include "printing/Fr3Format.h"
#include "printing/ReportEngine.h"
#include "printing/ReportExpression.h"
#include "reports/binding/SqlDataSource.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace rpt::ReportBinding {

Status checkTemplateName(const QString &name)
{
    // Returns FileNames::checkName's status, with the caption naming the field in its message.
    return FileNames::checkName(name, QStringLiteral("报表名称"));
}

QString templatePath(const AppState &state, const QString &name)
{
    // A rejected name gives an empty path, never a path built from it.
    if (!checkTemplateName(name))
        return {};
    return state.reportsDir() + name + QStringLiteral(".fr3");
}

QString shippedTemplatePath(const QString &name)
{
    const QString dir = AppPaths::shippedResourcesDir(QCoreApplication::applicationDirPath());
    // Empty when the shipped resources folder is unknown or the name is rejected.
    if (dir.isEmpty() || !checkTemplateName(name))
        return {};
    const QString path = dir + QStringLiteral("/Reports/") + name + QStringLiteral(".fr3");
    // Empty also when no such shipped file exists, so a caller can tell at once that nothing can
    // be restored.
    return QFileInfo::exists(path) ? path : QString();
}

namespace {

Result<DataSourcePtr> run(const Tdm &dm, const QString &name, const QString &sql, const QString &billCode)
{
    // The bill number is trimmed before it is bound, so padded input still matches.
    Result<QSqlQuery> q = Sql::rows(dm.ADOCon(), sql, {billCode.trimmed()});
    if (!q)
        return q.status();
    // All rows are copied into the source here, so the query is not needed after this call.
    return DataSourcePtr(std::make_shared<SqlDataSource>(name, q.value()));
}

} // namespace

Result<DataSourcePtr> documentHeader(const Tdm &dm, TBillType kind, const QString &billCode)
{
    const QString table = BillTypes::headerTable(kind);
    // Report kinds have no header table and fail with a message naming the kind.
    if (table.isEmpty())
        return Result<DataSourcePtr>::failure(QStringLiteral("%1 不是单据类型").arg(BillTypes::kindName(kind)));
    // The table name comes from the fixed list of document kinds.
    return run(dm, MasterName, QStringLiteral("SELECT * FROM %1 WHERE BillCode=?").arg(table), billCode);
}

Result<DataSourcePtr> documentLines(const Tdm &dm, TBillType kind, const QString &billCode)
{
    const QString sql = BillTypes::detailQuery(kind);
    if (sql.isEmpty())
        return Result<DataSourcePtr>::failure(QStringLiteral("%1 不是单据类型").arg(BillTypes::kindName(kind)));
    return run(dm, DetailName, sql, billCode);
}

void bind(ReportEngine &engine, const Tdm *dm, const AppState &state, const ReportInputs &inputs)
{
    // Sources and variables are cleared first, so binding an engine again keeps nothing from the
    // earlier inputs.
    engine.clearDataSources();
    // A missing master or detail is left out; it is not bound as empty.
    if (inputs.master)
        engine.addDataSource(std::make_shared<NamedDataSource>(MasterName, inputs.master));
    if (inputs.detail)
        engine.addDataSource(std::make_shared<NamedDataSource>(DetailName, inputs.detail));

    engine.clearVariables();
    // SumRow is always 10.
    engine.setVariable(QStringLiteral("SumRow"), 10);
    // With no detail source, RecordCount is 0.
    engine.setVariable(QStringLiteral("RecordCount"), inputs.detail ? inputs.detail->rowCount() : 0);
    // Invalid dates are bound as null variants.
    engine.setVariable(QStringLiteral("bBeginDate"), inputs.beginDate.isValid() ? QVariant(inputs.beginDate) : QVariant());
    engine.setVariable(QStringLiteral("bEndDate"), inputs.endDate.isValid() ? QVariant(inputs.endDate) : QVariant());
    engine.setVariable(QStringLiteral("CompanyName"), state.CompanyName);
    engine.setVariable(QStringLiteral("CompanyPhone"), state.CompanyPhone);
    engine.setVariable(QStringLiteral("CompanyFax"), state.CompanyFax);
    engine.setVariable(QStringLiteral("CompanyMan"), state.CompanyMan);
    engine.setVariable(QStringLiteral("CompanyEmail"), state.CompanyEmail);
    engine.setVariable(QStringLiteral("CompanyAddress"), state.CompanyAddr);
    engine.setVariable(QStringLiteral("OperatorName"), state.OperatorName);
    engine.setVariable(QStringLiteral("AccountSetName"), state.AccountSetName);

    engine.addFunction(QStringLiteral("SmallToBig"), [](const QVariantList &args) -> QVariant {
        // With no argument it converts a default Money.
        return CommonText::MoneyInCapitals(args.isEmpty() ? Money() : toMoney(args.first()));
    });
    // The lambda keeps the dm pointer, so the Tdm must outlive any use of the engine's GetCKName.
    engine.addFunction(QStringLiteral("GetCKName"), [dm](const QVariantList &args) -> QVariant {
        // Gives an empty name when there is no open connection, no argument or a null argument,
        // and also when the lookup fails.
        if (!dm || !dm->isOpen() || args.isEmpty() || args.first().isNull())
            return QString();
        const Result<QVariant> name = Sql::value(dm->ADOCon(), QStringLiteral("SELECT CKName FROM ZlCKInfo WHERE ID=?"),
                                                 {int(toMoney(args.first()).toDouble())});
        return name ? name->toString().trimmed() : QString();
    });
}

Result<std::shared_ptr<ReportEngine>> load(const QString &path, const Tdm *dm, const AppState &state,
                                           const ReportInputs &inputs)
{
    auto read = Fr3Format::readFile(path);
    if (!read)
        return Result<std::shared_ptr<ReportEngine>>::failure(read.error());
    auto engine = std::make_shared<ReportEngine>(read->report);
    for (const QString &w : read->warnings)
        engine->warn(w);
    bind(*engine, dm, state, inputs);
    // Prepare runs only after binding, so the template sees its sources and variables when it is
    // prepared.
    if (Status s = engine->prepare(); !s)
        return Result<std::shared_ptr<ReportEngine>>::failure(s.error());
    return engine;
}

} // namespace rpt::ReportBinding
