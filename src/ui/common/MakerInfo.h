#pragma once

#include <QString>

// The maker's web address, the one place the program names it: the export
// dialog's title and the report window's messages send the user there.
namespace MakerInfo {

inline QString website()
{
    return QStringLiteral("www.qinghe.example.com");
}

} // namespace MakerInfo
