// The server address lookup of the Internet way: only a plain IPv4 reply is
// an address, the service's refusals are explained, and the password goes in
// the request body, never in the address (a local service stands in).
#include "data/AddressLookup.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Answers every POST with `reply` and keeps the last request; drops anything
// else (a TLS greeting), as a plain-HTTP service would.
class FakeService : public QObject
{
public:
    // Listens on the local address at a port chosen by the system; host() turns it into host:port
    // for lookUp.
    explicit FakeService(QByteArray reply) : m_reply(std::move(reply))
    {
        m_server.listen(QHostAddress::LocalHost);
        // Each new connection gets its own readyRead handler. Data gathers per socket in m_buffers
        // because a request may arrive over several reads.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    QByteArray lastRequest;

private:
    void read(QTcpSocket *s)
    {
        m_buffers[s] += s->readAll();
        const QByteArray &b = m_buffers[s];
        // A stream not starting with POST, such as a TLS greeting, is closed at once with no
        // reply.
        if (!b.startsWith("POST")) {
            s->disconnectFromHost();
            return;
        }
        // The handler waits for the blank line ending the header, then for Content-Length bytes of
        // body. 15 is the length of "content-length:", and searching a lowercased copy ignores the
        // header's case. With no such header, the body counts as empty.
        const int headerEnd = b.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const int at = b.toLower().indexOf("content-length:");
        const int length = at < 0 ? 0 : b.mid(at + 15, b.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        if (b.size() < headerEnd + 4 + length)
            return;
        // The whole request, header and body, is kept for the test to inspect.
        lastRequest = b;
        // Every complete POST gets a 200 with the fixed reply, after which the socket is closed.
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                 + QByteArray::number(m_reply.size()) + "\r\nConnection: close\r\n\r\n" + m_reply);
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QByteArray m_reply;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace

class TestAddressLookup : public QObject
{
    Q_OBJECT
private slots:
    void replies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("error");
        // Surrounding spaces and CRLF are trimmed. A part of 261, a first part of 0, only three
        // parts, or a plus sign all give no address, and explain then returns the general error.
        QTest::newRow("address") << " 58.61.2.9\r\n" << "58.61.2.9" << "";
        QTest::newRow("part too big") << "58.261.2.9" << "" << "返回服务器信息错误";
        QTest::newRow("first part 0") << "0.1.2.3" << "" << "返回服务器信息错误";
        QTest::newRow("three parts") << "10.1.2" << "" << "返回服务器信息错误";
        QTest::newRow("sign") << "10.1.2.+3" << "" << "返回服务器信息错误";
        // Each known refusal text maps to its own explanation.
        QTest::newRow("unknown user") << "用户名不存在" << "" << "您的青禾IP精灵用户名或密码不正确";
        QTest::newRow("stopped") << "用户已停用" << "" << "您的青禾IP精灵帐户已停用";
        QTest::newRow("expired") << "帐户失效" << "" << "您的青禾IP精灵帐户已失效或余额不足";
    }
    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, address);
        QFETCH(QString, error);
        QCOMPARE(AddressLookup::parseIPv4(reply), address);
        // explain is checked only for replies that give no address.
        if (address.isEmpty())
            QCOMPARE(AddressLookup::explain(reply), error);
    }

    void asksTheService()
    {
        FakeService service("192.168.8.20");
        // The password holds & and =, which must be percent-encoded so they do not split the form
        // fields.
        const Result<QString> found = AddressLookup::lookUp(service.host(), QStringLiteral("门店一"), QStringLiteral("p&w=1"), 5000);
        QVERIFY2(found, qPrintable(found.status().error()));
        QCOMPARE(*found, QStringLiteral("192.168.8.20"));
        const QByteArray requestLine = service.lastRequest.left(service.lastRequest.indexOf("\r\n"));
        // The user name goes in the request line's query string. The password appears only at the
        // end of the body, encoded as p%26w%3D1.
        QVERIFY(requestLine.startsWith("POST /IpMan/getip.asp?strUserName="));
        QVERIFY(!requestLine.contains("p%26w"));
        QVERIFY(service.lastRequest.endsWith("strUserPsw=p%26w%3D1"));

        FakeService refusing("用户已停用");
        // A refusal reply comes back as the lookUp error, worded by explain.
        QCOMPARE(AddressLookup::lookUp(refusing.host(), QStringLiteral("x"), QStringLiteral("y"), 5000).status().error(),
                 QStringLiteral("您的青禾IP精灵帐户已停用"));
        // A host containing a path is refused.
        QVERIFY(!AddressLookup::lookUp(QStringLiteral("evil/path"), {}, {}, 1000));
    }
};

QTEST_GUILESS_MAIN(TestAddressLookup)
#include "tst_addresslookup.moc"
