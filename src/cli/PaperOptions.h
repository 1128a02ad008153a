#pragma once

#include "core/Status.h"

#include <QPageLayout>
#include <QString>

// The paper of `print`, as the report window's page setup chooses it:
// --paper A4|A5|B5|Letter|...|WxH (millimetres), --landscape or --portrait,
// --margins L,T,R,B (millimetres). What is not given stays as the template
// has it.
struct PaperOptions
{
    QString paper;
    QString margins;
    bool landscape = false;
    bool portrait = false;

    bool any() const { return !paper.isEmpty() || !margins.isEmpty() || landscape || portrait; }
    // The template's layout with the options applied; a failure names the
    // option that cannot be read.
    Result<QPageLayout> applyTo(const QPageLayout &templateLayout) const;
};
