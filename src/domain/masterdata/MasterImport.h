#pragma once

#include "core/spreadsheet/Workbook.h"
#include "domain/masterdata/MasterStore.h"

#include <QHash>

#include <functional>

class Tdm;

namespace MasterData {

// One column of a master table the user can map to a sheet column.
struct ImportColumn
{
    enum class Kind { Text, Money, Quantity, Date };
    // What a number may be: prices and stock limits are never negative, a
    // discount rate keeps to 0 < rate <= 1.
    enum class Range { Any, NotNegative, DiscountRate };

    QString column;          // ZlSpInfo.SpPrice
    QString control;         // cbbSpInPrice
    QString caption;         // "预设进价"
    Kind kind = Kind::Text;
    QVariant unmapped;       // stored when no sheet column is chosen (Date: today)
    QString requiredMessage; // not empty: the column must be mapped
    Range range = Range::Any;
};

// What differs between the imports of goods, partners and employees.
struct ImportSpec
{
    const MasterKind *kind = nullptr;
    QString title;                     // "商品资料导入"
    QList<ImportColumn> columns;       // the code column first, the name second
    QString classControl, classMessage;
    QString stateControl, stateMessage;
    QStringList states;
    QString sexControl, sexMessage;    // employees only
    QStringList sexes;
    QString emptyNameMessage;
    QString duplicateMessage;          // the text shown for a code that repeats
    QString successMessage;
    QString failurePrefix;             // "导入商品资料失败："
    QString templateFile;              // below AppState::excelDir()
    QString helpText;
    Values fixedValues;                // written into every row (SpCount 0 …)

    const ImportColumn *find(const QString &column) const;
};

const ImportSpec &goodsImport();
const ImportSpec &partnerImport();
const ImportSpec &employeeImport();

// The user's choices in the import dialog.
struct ImportChoice
{
    int sheet = 0;
    QHash<QString, int> sheetColumn; // master column -> sheet column (0-based); absent: not mapped
    int classId = -1;
    QString state;
    QString sex;
};

struct ImportOutcome
{
    int imported = 0;
    int skipped = 0; // rows without a code
};

namespace MasterImport {

// The required choices, in the dialog's order: the first one missing.
std::optional<FieldProblem> checkChoice(const ImportSpec &spec, const ImportChoice &choice);

// Reads every row of the chosen sheet and stores it, all or nothing, in one
// transaction. A bad row stops the import before anything is kept; the
// message names its sheet row ("EXCEL第5行：…") and the reason: an empty name,
// a code repeated in the file or already in the system, a number or date
// that is not one, a text too long for its column. `progress` is told the
// rows read so far; returning false cancels (nothing is kept).
using Progress = std::function<bool(int rowsRead)>;
Result<ImportOutcome> run(Tdm &dm, const ImportSpec &spec, const Spreadsheet::Workbook &book,
                          const ImportChoice &choice, const Progress &progress = {});

} // namespace MasterImport

} // namespace MasterData
