/*
 * Asks a lookup service for an IPv4 address by posting the user name in the query string and the
 * password in the form body. It tries https first and falls back to http. A reply that is a valid
 * dotted address is returned; any other reply is turned into a message by explain.
 */
#include "data/AddressLookup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace AddressLookup {

QString parseIPv4(const QString &reply)
{
    const QString text = reply.trimmed();
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return {};
    for (int i = 0; i < 4; ++i) {
        const QString &p = parts.at(i);
        if (p.isEmpty() || p.size() > 3)
            return {};
        for (const QChar c : p)
            if (c < u'0' || c > u'9')
                return {};
        const int v = p.toInt();
        if (v > 255 || (i == 0 && v == 0))
            return {};
    }
    return text;
}

// Three known service replies map to specific messages, and any other reply maps to a generic one.
QString explain(const QString &reply)
{
    const QString text = reply.trimmed();
    if (text == QStringLiteral("用户名不存在"))
        return QStringLiteral("您的青禾IP精灵用户名或密码不正确");
    if (text == QStringLiteral("用户已停用"))
        return QStringLiteral("您的青禾IP精灵帐户已停用");
    if (text == QStringLiteral("帐户失效"))
        return QStringLiteral("您的青禾IP精灵帐户已失效或余额不足");
    return QStringLiteral("返回服务器信息错误");
}

namespace {

struct Answer
{
    // An HTTP status also counts as reached, so an HTTP error page ends the https-then-http
    // fallback.
    bool reached = false; // the service answered at all
    QString text;
    QString error;
};

Answer ask(QNetworkAccessManager &net, const QUrl &url, const QByteArray &body, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = net.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks in a local event loop until the reply finishes, which happens at the latest when the
    // transfer timeout fires.
    loop.exec();
    Answer a;
    a.reached = reply->error() == QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    a.text = QString::fromUtf8(reply->readAll());
    a.error = reply->errorString();
    reply->deleteLater();
    return a;
}

} // namespace

Result<QString> lookUp(const QString &webUrl, const QString &user, const QString &password, int timeoutMs)
{
    const QString host = webUrl.trimmed();
    // The host must be a bare name, because a '/', '?' or '@' would change the path, the query or
    // the credentials of the URL built from it.
    if (host.isEmpty() || host.contains(u'/') || host.contains(u'?') || host.contains(u'@'))
        return Result<QString>::failure(QStringLiteral("青禾IP精灵的服务器地址(WEBURL)未设置或无效。"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("strUserName"), user.trimmed());
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("strUserPsw"), password.trimmed());
    const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();

    QNetworkAccessManager net;
    Answer a;
    for (const char *scheme : {"https", "http"}) {
        QUrl url(QStringLiteral("%1://%2/IpMan/getip.asp").arg(QString::fromLatin1(scheme), host));
        url.setQuery(query);
        a = ask(net, url, body, timeoutMs);
        if (a.reached)
            break;
    }
    // After both schemes fail, the error reported is the one from the http attempt.
    if (!a.reached)
        return Result<QString>::failure(QStringLiteral("无法连接青禾IP精灵服务器：") + a.error);
    const QString address = parseIPv4(a.text);
    if (address.isEmpty())
        return Result<QString>::failure(explain(a.text));
    return address;
}

} // namespace AddressLookup
