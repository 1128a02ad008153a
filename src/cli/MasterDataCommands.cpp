// Master data from the command line: imports from spreadsheets, chooser
// searches, code changes and deletes, the sample workbooks — on the same
// services the program's pages use.
#include "cli/CliCommand.h"
#include "cli/CliOptions.h"
#include "data/sql/Statements.h"

#include "core/spreadsheet/Workbook.h"
#include "data/Tdm.h"
#include "data/models/ListModel.h"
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
    // Any kind that is neither goods nor partner maps to the employee page.
    if (kind == &goodsKind())
        return QStringLiteral("mmSpInfo");
    if (kind == &partnerKind())
        return QStringLiteral("mmCustom");
    return QStringLiteral("mmEmp");
}

// An unknown name gives null, which the callers turn into their usage line.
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
    // This takes the smallest MainID. A failed query or an empty table gives -1, and checkChoice
    // then judges that class id.
    const Result<QVariant> id = Sql::value(dm.ADOCon(), QStringLiteral("SELECT MIN(MainID) FROM %1").arg(table));
    return id && !id->isNull() ? id->toInt() : -1;
}

int runImport(CliContext &ctx, const ImportSpec &spec)
{
    CliOptions o(ctx.args);
    // --sheet is counted from 1, while choice.sheet is counted from 0. For example, "1" becomes 0,
    // and non-numeric text becomes -1.
    const QString sheetText = o.value(QStringLiteral("--sheet"), QStringLiteral("1"));
    const QString classText = o.value(QStringLiteral("--class"));
    // The defaults are the first state and the third sex in the spec's lists. QList::value gives
    // an empty string when the list is shorter.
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
    // This reads sheet's headings, which are used for guessing columns and for --map.
    const auto head = (*book)->readTable(choice.sheet, 0);
    if (!head) {
        ctx.err << head.error() << "\n";
        return 1;
    }
    // Columns by heading; --map SpCode=编号,SpName=名称 names others.
    choice.sheetColumn = SampleWorkbooks::guessColumns(spec, head->headings);
    // A pair such as "SpCode=编号" maps the spec column SpCode to the sheet column headed 编号. An
    // unknown spec column or heading ends the command with 2, and a mapped column replaces the
    // guessed one.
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
    // Without --class, the import goes into the kind's first class. A given value that is not a
    // number becomes 0.
    choice.classId = classText.isEmpty() ? firstClass(ctx.dm, spec.kind->classTable) : classText.toInt();
    choice.state = state;
    choice.sex = sex;
    // checkChoice runs after the class, state and sex are known.
    if (auto problem = MasterImport::checkChoice(spec, choice)) {
        ctx.err << problem->message << "\n";
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // The import runs on the opened workbook and is timed.
    const auto outcome = MasterImport::run(ctx.dm, spec, **book, choice);
    if (!outcome) {
        ctx.err << outcome.error() << "\n";
        return 1;
    }
    // The time is the import's elapsed milliseconds.
    ctx.out << spec.successMessage << " " << outcome->imported << " imported, " << outcome->skipped
            << " rows without a code skipped, " << timer.elapsed() << " ms\n";
    return 0;
}

// What the chooser lists for the search in `args` ("--class ID,...",
// "--limit N", "--after CODE", the rest is the typed key), through the
// chooser's own list model.
int printRows(CliContext &ctx, CliOptions &o,
              const std::function<ChooserList(const Dialect &, const QString &key, const QList<int> &classIds)> &make)
{
    // The limit is at least 1 and defaults to 200; non-numeric text gives 0, which is raised to 1.
    // Class ids that are not numbers become 0.
    const int limit = qMax(1, o.value(QStringLiteral("--limit"), QStringLiteral("200")).toInt());
    QList<int> classIds;
    for (const QString &id : o.value(QStringLiteral("--class")).split(u',', Qt::SkipEmptyParts))
        classIds.append(id.toInt());
    const QString after = o.value(QStringLiteral("--after"));
    if (!o.understood(ctx))
        return 2;
    // The remaining words, joined with single spaces, form the search key, as if typed into the
    // chooser.
    const QStringList args = o.positional();
    if (!ctx.openAccountSet())
        return 1;
    QElapsedTimer timer;
    timer.start();
    ChooserList list = make(ctx.dm.dialect(), args.join(u' '), classIds);
    (void)Chooser::fitToMatchCount(ctx.dm, list); // as the chooser reads it
    SqlCondition filter = list.filter;
    // --after restricts the search to keys after the given code. Passing the last code printed
    // fetches the next page.
    if (!after.isEmpty())
        filter = filter.andWith(SqlCondition::text(list.source.keyExpr + QStringLiteral(" > ?"), {after}));
    ListModel model(ctx.dm);
    ListColumns columns;
    for (const QString &c : list.columns)
        columns.append(col(c, c));
    model.setColumns(columns);
    // The model window is the limit, and the print loop also stops at the limit.
    model.setWindowSize(limit);
    model.setSource(list.source);
    model.setFilter(filter);
    if (Status s = model.reload(); !s) {
        ctx.err << s.error() << "\n";
        return 1;
    }
    const int n = qMin(limit, model.rowCount());
    for (int r = 0; r < n; ++r) {
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c)
            cells.append(model.value(r, c).toString());
        ctx.out << cells.join(u'\t') << "\n";
    }
    // The count and timing go to stderr, so stdout holds only the rows.
    ctx.err << n << " rows, " << timer.elapsed() << " ms\n";
    return 0;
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
        return printRows(ctx, o, [](const Dialect &d, const QString &key, const QList<int> &classIds) {
            return Chooser::goods(d, key, classIds);
        });
    });

const CliCommand partnerSearch("partner-search", "TEXT [--class ID,...] [--limit N]  the partner chooser's search",
    [](CliContext &ctx) {
        CliOptions o(ctx.args);
        return printRows(ctx, o, [](const Dialect &d, const QString &key, const QList<int> &classIds) {
            return Chooser::partners(d, key, classIds);
        });
    });

const CliCommand employeeSearch("employee-search", "TEXT [--field 工号|姓名|性别|电话|地址|拼音简码]  the employee chooser's search",
    [](CliContext &ctx) {
        CliOptions o(ctx.args);
        const QString field = o.value(QStringLiteral("--field"), QStringLiteral("拼音简码"));
        // field is captured by reference. printRows calls make before it returns, while field is
        // still alive.
        return printRows(ctx, o, [&field](const Dialect &d, const QString &key, const QList<int> &classIds) {
            return Chooser::employees(d, field, key, classIds);
        });
    });

const CliCommand codeChange("code-change", "goods|partner|employee OLD NEW  * rewrites the code in every table holding it",
    [](CliContext &ctx) {
        const CliOptions o(ctx.args);
        if (!o.understood(ctx))
            return 2;
        const QStringList &args = o.positional();
        // code-change needs exactly three positional arguments, otherwise kindOf is not consulted
        // and only the usage line is printed.
        const MasterKind *kind = args.size() == 3 ? kindOf(args.at(0)) : nullptr;
        if (!kind) {
            ctx.err << "usage: code-change goods|partner|employee OLD NEW\n";
            return 2;
        }
        // Changing a code needs the modify right on the kind's page.
        if (const int refused = ctx.authorise(pageOf(kind), {QStringLiteral("btnMod")}))
            return refused;
        const Status s = Store::changeCode(ctx.dm, *kind, args.at(1), args.at(2));
        if (!s) {
            // A failure with no message text is reported as "empty code".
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
        // Deleting needs the delete right on the kind's page. On success nothing is printed and
        // the exit code is 0.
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
        // The --rows option defaults to 5, the number of data rows shown under each sheet's
        // headings.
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
            // Sheets are numbered from 1, the same numbering --sheet uses.
            ctx.out << "[" << (i + 1) << "] " << names.at(i) << "\n";
            const auto t = (*book)->readTable(i, rows);
            // A sheet that cannot be read is reported on stdout, and listing goes on with the next
            // sheet.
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
        // The sample workbooks are written into the given folder, and a failure ends the command
        // with exit code 1.
        const Status s = SampleWorkbooks::writeAll(folder);
        if (!s) {
            ctx.err << s.error() << "\n";
            return 1;
        }
        ctx.out << "sample workbooks written to " << folder << "\n";
        return 0;
    });

} // namespace
