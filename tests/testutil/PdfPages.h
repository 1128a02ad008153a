#pragma once

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>

// The size in points of every page of a PDF file written by Qt, in order
// (the page dictionaries are plain text there).
inline QList<QSizeF> pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(f.readAll());
    QList<QSizeF> pages;
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    for (auto it = box.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        pages << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return pages;
}
