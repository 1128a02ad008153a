/*
 * Turns the print command's paper options into a page layout, starting from the template's own
 * layout. pageSizeOf reads either a size name or a millimetre size. applyTo then sets the size and
 * orientation, lets --landscape or --portrait override that orientation, and finally sets the
 * margins. On bad input it fails with a message naming the option it cannot read.
 */
#include "cli/PaperOptions.h"

#include <QPageSize>
#include <QRegularExpression>
#include <QSizeF>

namespace {

// A named size (A4, Letter ...) or width x height in millimetres.
std::optional<QPageSize> pageSizeOf(const QString &text, bool *wide)
{
    *wide = false;
    // Matches "210x140", "210 X 140" or "210*140.5"; the numbers are always millimetres.
    static const QRegularExpression mm(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*[xX*]\\s*(\\d+(?:\\.\\d+)?)\\s*$"));
    if (const auto m = mm.match(text); m.hasMatch()) {
        const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
        if (w <= 0 || h <= 0)
            return std::nullopt;
        *wide = w > h;
        // The short side becomes the width, and the wider side becomes the orientation: 210x140
        // gives a 140x210 page turned to landscape.
        return QPageSize(QSizeF(qMin(w, h), qMax(w, h)), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    }
    // Names are compared case-insensitively, so "a4" matches A4.
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
        if (QPageSize::name(QPageSize::PageSizeId(id)).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return QPageSize(QPageSize::PageSizeId(id));
    return std::nullopt;
}

} // namespace

Result<QPageLayout> PaperOptions::applyTo(const QPageLayout &templateLayout) const
{
    QPageLayout layout = templateLayout;
    layout.setUnits(QPageLayout::Millimeter);
    if (landscape && portrait)
        return Result<QPageLayout>::failure(QStringLiteral("--landscape 与 --portrait 只能选一个"));
    if (!paper.isEmpty()) {
        bool wide = false;
        const std::optional<QPageSize> size = pageSizeOf(paper, &wide);
        if (!size)
            return Result<QPageLayout>::failure(QStringLiteral("--paper 无法识别：%1（如 A4、A5、Letter 或 210x140）").arg(paper));
        // Margins first to none: the old ones may not fit the new paper.
        const QMarginsF kept = layout.margins();
        layout.setMargins(QMarginsF());
        layout.setPageSize(*size);
        layout.setOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
        layout.setMargins(kept);
    }
    if (landscape)
        layout.setOrientation(QPageLayout::Landscape);
    if (portrait)
        layout.setOrientation(QPageLayout::Portrait);
    // Reading stops at the first part that is not a non-negative number. So "10,10,-1,10" yields
    // two values and fails, as does any count other than four parts.
    if (!margins.isEmpty()) {
        const QStringList parts = margins.split(u',');
        QList<double> v;
        for (const QString &p : parts) {
            bool ok = false;
            const double x = p.trimmed().toDouble(&ok);
            if (!ok || x < 0)
                break;
            v << x;
        }
        if (parts.size() != 4 || v.size() != 4)
            return Result<QPageLayout>::failure(QStringLiteral("--margins 应为 左,上,右,下 四个毫米数：%1").arg(margins));
        // Clearing the minimum margins stops the template's printer limits from refusing small
        // margins.
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF(v[0], v[1], v[2], v[3]));
    }
    return layout;
}
