#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

// One benchmark of qinghe-bench. Each bench file defines a static BenchCase;
// `qinghe-bench` runs them all, `qinghe-bench NAME...` only those named.
// A case prints its own figures (and ratios against the floors it measures).
struct BenchCase
{
    using Run = std::function<void(QTextStream &out, const QStringList &args)>;
    BenchCase(const char *name, const char *what, Run run);

    const char *name;
    const char *what;
    Run run;

    static const QList<const BenchCase *> &all();
};
