#include "core/FileNames.h"

#include <QRegularExpression>

namespace FileNames {

Status checkName(const QString &rawName, const QString &what)
{
    const QString name = rawName.trimmed();
    auto refuse = [&what, &rawName](const QString &why) {
        return Status::failure(QStringLiteral("%1“%2”无效：%3").arg(what, rawName.simplified(), why));
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("不能为空。"));
    if (name.size() > MaxNameLength)
        return refuse(QStringLiteral("不能超过 %1 个字符。").arg(MaxNameLength));
    // A leading dot hides the file and makes "." and ".." (and "..." on
    // Windows) mean folders; a trailing dot or space is dropped by Windows.
    if (name.startsWith(u'.') || name.endsWith(u'.'))
        return refuse(QStringLiteral("不能以“.”开头或结尾。"));
    for (const QChar c : name) {
        // Folder separators and what Windows forbids in a file name.
        if (QStringView(u"/\\:*?\"<>|").contains(c))
            return refuse(QStringLiteral("不能含有字符 %1").arg(QStringLiteral("/ \\ : * ? \" < > |")));
        // Line breaks, tabs and other invisible controls make names that
        // cannot be typed or shown.
        const QChar::Category cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Separator_Line
            || cat == QChar::Separator_Paragraph)
            return refuse(QStringLiteral("不能含有换行、制表符或其他控制字符。"));
    }
    // Device names Windows reserves whatever the suffix.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch())
        return refuse(QStringLiteral("这是系统保留的设备名。"));
    return Status::success();
}

} // namespace FileNames
