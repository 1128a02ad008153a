// Master data from the command line: imports from spreadsheets, chooser
// searches, code changes and deletes, the sample workbooks — on the same
// services the program's pages use.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"

#include "core/spreadsheet/Workbook.h"
#include "domain/masterdata/ChooserQuery.h"
#include "domain/masterdata/MasterImport.h"
#include "domain/masterdata/SampleWorkbooks.h"

#include <QElapsedTimer>
#include <QSqlQuery>

namespace {

using namespace MasterData;

// The program page of each kind, whose rights the changing commands need.
QString pageOf(const MasterKind *kind)
{
    if (kind == &goodsKind())
        return QStringLiteral("mmSpInfo");
    if (kind == &partnerKind())
        return QStringLiteral("mmCustom");
    return QStringLiteral("mmEmp");
}

const MasterKind *kindOf(const QString &name)
{
    if (name == QLatin1String("goods"))
        return &goodsKind();
    if (name == QLatin1String("partner"))
        return &partnerKind();
    if (name == QLatin1String("employee"))
        return &employeeKind();
    return nullptr;
}

// The first class of the kind's class table (the root's first child).
int firstClass(Tdm &dm, const QString &table)
{
    QSqlQuery q = dm.query();
    if (Store::exec(q, QStringLiteral("SELECT MIN(MainID) FROM %1").arg(table)) && q.next() && !q.value(0).isNull())
        return q.value(0).toInt();
    return -1;
}

int runImport(CliContext &ctx, const ImportSpec &spec)
{
    CliOptions o(ctx.args);
    const QString sheetText = o.value(QStringLiteral("--sheet"), QStringLiteral("1"));
    const QString classText = o.value(QStringLiteral("--class"));
    const QString state = o.value(QStringLiteral("--state"), spec.states.value(0));
    const QString sex = o.value(QStringLiteral("--sex"), spec.sexes.value(2));
    const QString map = o.value(QStringLiteral("--map"));
    if (!o.understood(ctx))
        return 2;
    const QStringList &args = o.positional();
    if (args.size() != 1) {
        ctx.err << "a workbook file is needed\n";
        return 2;
    }
    const auto book = Spreadsheet::Workbook::open(args.first());
    if (!book) {
        ctx.err << book.error() << "\n";
        return 1;
    }
    ImportChoice choice;
    choice.sheet = sheetText.toInt() - 1;
    const auto head = (*book)->readTable(choice.sheet, 0);
    if (!head) {
        ctx.err << head.error() << "\n";
        return 1;
    }
    // Columns by heading; --map SpCode=编号,SpName=名称 names others.
    choice.sheetColumn = SampleWorkbooks::guessColumns(spec, head->headings);
    for (const QString &pair : map.split(u',', Qt::SkipEmptyParts)) {
        const QString column = pair.section(u'=', 0, 0).trimmed();
        const int at = head->columnOf(pair.section(u'=', 1));
        if (!spec.find(column) || at < 0) {
            ctx.err << "cannot map " << pair << "\n";
            return 2;
        }
        choice.sheetColumn.insert(spec.find(column)->column, at);
    }
    // The list page's import button is its "btnPrint".
    if (const int refused = ctx.authorise(pageOf(spec.kind), {QStringLiteral("btnPrint")}))
        return refused;
    choice.classId = classText.isEmpty() ? firstClass(ctx.dm, spec.kind->classTable) : classText.toInt();
    choice.state = state;
    choice.sex = sex;
    if (auto problem = MasterImport::checkChoice(spec, choice)) {
        ctx.err << problem->message << "\n";
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const auto outcome = MasterImport::run(ctx.dm, spec, **book, choice);
    if (!outcome) {
        ctx.err << outcome.error() << "\n";
        return 1;
    }
    ctx.out << spec.successMessage << " " << outcome->imported << " imported, " << outcome->skipped
            << " rows without a code skipped, " << timer.elapsed() << " ms\n";
    return 0;
}

int printRows(CliContext &ctx, const BoundQuery &query)
{
    if (!ctx.openAccountSet())
        return 1;
    QElapsedTimer timer;
    timer.start();
    const auto rows = Chooser::run(ctx.dm, query);
    if (!rows) {
        ctx.err << rows.error() << "\n";
        return 1;
    }
    const qint64 ms = timer.elapsed();
    for (const QVariantMap &row : *rows) {
        QStringList cells;
        for (const QString &c : query.columns)
            cells.append(row.value(c).toString());
        ctx.out << cells.join(u'\t') << "\n";
    }
    ctx.err << rows->size() << " rows, " << ms << " ms\n";
    return 0;
}

// The chooser search of the arguments; nullopt (the problem printed) when
// they are not understood.
std::optional<ChooserSearch> searchFrom(CliContext &ctx, CliOptions &o)
{
    ChooserSearch s;
    s.limit = o.value(QStringLiteral("--limit"), QStringLiteral("200")).toInt();
    for (const QString &id : o.value(QStringLiteral("--class")).split(u',', Qt::SkipEmptyParts))
        s.classIds.append(id.toInt());
    s.afterCode = o.value(QStringLiteral("--after"));
    if (!o.understood(ctx))
        return std::nullopt;
    s.key = o.positional().join(u' ');
    return s;
}

const CliCommand importGoods("import-goods", "FILE [--sheet N] [--class ID] [--state 启用|停用] [--map SpCode=HEADING,...]  *",
                             [](CliContext &ctx) { return runImport(ctx, goodsImport()); });
const CliCommand importPartners("import-partners", "FILE [--sheet N] [--class ID] [--state S] [--map ...]  *",
                                [](CliContext &ctx) { return runImport(ctx, partnerImport()); });
const CliCommand importEmployees("import-employees", "FILE [--sheet N] [--class ID] [--state 在职|离职] [--sex 男性|女性|未知]  *",
                                 [](CliContext &ctx) { return runImport(ctx, employeeImport()); });

const CliCommand goodsSearch("goods-search", "TEXT [--class ID,...] [--limit N] [--after CODE]  the goods chooser's search",
    [](CliContext &ctx) {
        CliOptions o(ctx.args);
        const auto s = searchFrom(ctx, o);
        return s ? printRows(ctx, Chooser::goods(*s)) : 2;
    });

const CliCommand partnerSearch("partner-search", "TEXT [--class ID,...] [--limit N]  the partner chooser's search",
    [](CliContext &ctx) {
        CliOptions o(ctx.args);
        const auto s = searchFrom(ctx, o);
        return s ? printRows(ctx, Chooser::partners(*s)) : 2;
    });

const CliCommand employeeSearch("employee-search", "TEXT [--field 工号|姓名|性别|电话|地址|拼音简码]  the employee chooser's search",
    [](CliContext &ctx) {
        CliOptions o(ctx.args);
        const QString field = o.value(QStringLiteral("--field"), QStringLiteral("拼音简码"));
        const auto s = searchFrom(ctx, o);
        return s ? printRows(ctx, Chooser::employees(field, *s)) : 2;
    });

const CliCommand codeChange("code-change", "goods|partner|employee OLD NEW  * rewrites the code in every table holding it",
    [](CliContext &ctx) {
        const CliOptions o(ctx.args);
        if (!o.understood(ctx))
            return 2;
        const QStringList &args = o.positional();
        const MasterKind *kind = args.size() == 3 ? kindOf(args.at(0)) : nullptr;
        if (!kind) {
            ctx.err << "usage: code-change goods|partner|employee OLD NEW\n";
            return 2;
        }
        if (const int refused = ctx.authorise(pageOf(kind), {QStringLiteral("btnMod")}))
            return refused;
        const Status s = Store::changeCode(ctx.dm, *kind, args.at(1), args.at(2));
        if (!s) {
            ctx.err << (s.error().isEmpty() ? QStringLiteral("empty code") : s.error()) << "\n";
            return 1;
        }
        ctx.out << kind->codeChangedMessage << "\n";
        return 0;
    });

const CliCommand masterDelete("master-delete", "goods|partner|employee CODE  * deletes a record nothing uses",
    [](CliContext &ctx) {
        const CliOptions o(ctx.args);
        if (!o.understood(ctx))
            return 2;
        const QStringList &args = o.positional();
        const MasterKind *kind = args.size() == 2 ? kindOf(args.at(0)) : nullptr;
        if (!kind) {
            ctx.err << "usage: master-delete goods|partner|employee CODE\n";
            return 2;
        }
        if (const int refused = ctx.authorise(pageOf(kind), {QStringLiteral("btnDel")}))
            return refused;
        const Status s = Store::deleteRecord(ctx.dm, *kind, args.at(1));
        if (!s) {
            ctx.err << s.error() << "\n";
            return 1;
        }
        return 0;
    });

const CliCommand sheets("sheets", "FILE [--rows N]  lists a workbook's sheets and its first rows",
    [](CliContext &ctx) {
        CliOptions o(ctx.args);
        const int rows = o.value(QStringLiteral("--rows"), QStringLiteral("5")).toInt();
        if (!o.understood(ctx))
            return 2;
        const QStringList &args = o.positional();
        if (args.size() != 1) {
            ctx.err << "a workbook file is needed\n";
            return 2;
        }
        const auto book = Spreadsheet::Workbook::open(args.first());
        if (!book) {
            ctx.err << book.error() << "\n";
            return 1;
        }
        const QStringList names = (*book)->sheetNames();
        for (int i = 0; i < names.size(); ++i) {
            ctx.out << "[" << (i + 1) << "] " << names.at(i) << "\n";
            const auto t = (*book)->readTable(i, rows);
            if (!t) {
                ctx.out << "  " << t.error() << "\n";
                continue;
            }
            ctx.out << "  " << t->headings.join(u'\t') << "\n";
            for (const Spreadsheet::Row &r : t->rows) {
                QStringList cells;
                for (const Spreadsheet::Cell &c : r)
                    cells.append(c.toText());
                ctx.out << "  " << cells.join(u'\t') << "\n";
            }
        }
        return 0;
    });

const CliCommand sampleWorkbooks("sample-workbooks", "DIR  writes the import sample workbooks (resources/Excel)",
    [](CliContext &ctx) {
        const CliOptions o(ctx.args);
        if (!o.understood(ctx))
            return 2;
        if (o.positional().size() != 1) {
            ctx.err << "a folder is needed\n";
            return 2;
        }
        const QString folder = o.positional().first();
        const Status s = SampleWorkbooks::writeAll(folder);
        if (!s) {
            ctx.err << s.error() << "\n";
            return 1;
        }
        ctx.out << "sample workbooks written to " << folder << "\n";
        return 0;
    });

} // namespace
