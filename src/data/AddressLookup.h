#pragma once

#include "core/Status.h"

#include <QString>

// The network edition's way over the Internet (LinkFlag 2): the server's
// changing address is asked of the lookup service at WEBURL with the
// workstation's lookup account. The service is asked over HTTPS first and
// over plain HTTP only when it does not answer HTTPS; the password travels
// in the request body, never in the address, and is never logged.
namespace AddressLookup {

// The reply as an address: exactly four whole numbers 0–255 separated by
// dots, the first not 0; empty for anything else.
QString parseIPv4(const QString &reply);

// What a reply that is no address means to the user.
QString explain(const QString &reply);

// The server's address, or why there is none.
Result<QString> lookUp(const QString &webUrl, const QString &user, const QString &password, int timeoutMs = 10000);

} // namespace AddressLookup
