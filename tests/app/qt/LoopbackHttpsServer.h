#pragma once
// A small HTTPS server on 127.0.0.1 inside a Qt test process, served by the
// test's own event loop: one response per connection, answered by the
// request's path (the target without its query). Its certificate is made
// when the server starts, by the openssl tool, for the address 127.0.0.1
// alone; a client trusts it only when told to (authorityPem()), so the
// client's own verification of peers stays on.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glyphora::testing {

class LoopbackHttpsServer {
public:
    LoopbackHttpsServer()
    {
        if (!makeCertificate())
            return;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate_);
        configuration.setPrivateKey(key_);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(configuration);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] { acceptPending(); });
        listening_ = server_.listen(QHostAddress::LocalHost, 0);
        if (!listening_)
            error_ = server_.errorString().toStdString();
    }
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    // Empty when the server listens; else why it does not.
    const std::string& error() const { return error_; }
    bool isListening() const { return listening_; }
    std::string baseURL() const { return "https://127.0.0.1:" + std::to_string(server_.serverPort()); }
    // The server's own certificate, which is its authority too.
    std::string authorityPem() const { return certificate_.toPem().toStdString(); }

    // Answers GET requests for the path with 200 and the body.
    void route(const std::string& path, QByteArray body) { routes_[path] = std::move(body); }
    // The targets requested so far, in order.
    const std::vector<std::string>& targets() const { return targets_; }

private:
    bool makeCertificate()
    {
        if (!folder_.isValid()) {
            error_ = "no temporary folder";
            return false;
        }
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty()) {
            error_ = "the openssl tool is not installed (scripts/bootstrap installs it)";
            return false;
        }
        const QString keyFile = folder_.filePath(QStringLiteral("key.pem"));
        const QString certificateFile = folder_.filePath(QStringLiteral("certificate.pem"));
        QProcess tool;
        tool.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                             QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                             QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), keyFile,
                             QStringLiteral("-out"), certificateFile});
        if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            error_ = "openssl could not make a certificate: " + tool.readAllStandardError().toStdString();
            return false;
        }
        const auto certificates = QSslCertificate::fromPath(certificateFile);
        QFile keyInput(keyFile);
        if (certificates.size() != 1 || !keyInput.open(QIODevice::ReadOnly)) {
            error_ = "the certificate made by openssl does not read";
            return false;
        }
        certificate_ = certificates.front();
        key_ = QSslKey(keyInput.readAll(), QSsl::Ec);
        if (key_.isNull()) {
            error_ = "the key made by openssl does not read";
            return false;
        }
        return true;
    }

    void acceptPending()
    {
        while (QTcpSocket* pending = server_.nextPendingConnection()) {
            auto* socket = qobject_cast<QSslSocket*>(pending);
            if (!socket) {
                pending->deleteLater();
                continue;
            }
            auto request = std::make_shared<QByteArray>();
            auto read = [this, socket, request] {
                request->append(socket->readAll());
                const qsizetype end = request->indexOf("\r\n\r\n");
                if (end < 0) {
                    if (request->size() > 64 * 1024)
                        socket->abort();
                    return;
                }
                answer(*socket, request->left(end));
                request->clear();
            };
            QObject::connect(socket, &QIODevice::readyRead, socket, read);
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            // The request may have come with the end of the handshake.
            if (socket->bytesAvailable() > 0)
                read();
        }
    }

    void answer(QSslSocket& socket, const QByteArray& head)
    {
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const std::string target = requestLine.size() >= 2 ? requestLine[1].toStdString() : std::string();
        targets_.push_back(target);
        const std::string path = target.substr(0, target.find('?'));
        const auto route = routes_.find(path);
        const bool found = requestLine.value(0) == "GET" && route != routes_.end();
        const QByteArray body = found ? route->second : QByteArray("not found");
        QByteArray response = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
        response += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        response += body;
        socket.write(response);
        socket.disconnectFromHost();
    }

    QTemporaryDir folder_;
    QSslCertificate certificate_;
    QSslKey key_;
    QSslServer server_;
    bool listening_ = false;
    std::string error_;
    std::map<std::string, QByteArray> routes_;
    std::vector<std::string> targets_;
};

} // namespace glyphora::testing
