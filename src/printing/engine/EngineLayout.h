#pragma once

// Laying a template page out over the data: bands placed page after page,
// and the automatic columns of list templates.

#include "printing/engine/EngineState.h"

namespace rpt {

// Places the bands of template page `templatePage`, appending pages.
void layOut(ReportEngine &e, int templatePage, QList<RenderedPage> &pages);

// Automatic columns: one memo per field of the band's data set, widths after
// the texts, scaled to the page width. Numbers align right; real-valued
// columns get two decimals and a total in the footer.
void generateColumns(ReportEngine &e, const ReportPage &page, QHash<const ReportBand *, QList<ReportObject>> &out);

} // namespace rpt
