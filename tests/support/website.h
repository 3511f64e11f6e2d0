#pragma once
// A web server on the loopback for tests: answers every GET or POST with a
// small page (its text, then extra) and keeps the paths asked for. Other
// requests (a CONNECT, bytes of another protocol) get no answer.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

namespace testsupport {

class WebSite {
 public:
  explicit WebSite(QByteArray text = "web page") : text_(std::move(text)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection())
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray request = s->readAll();
          if (!request.startsWith("GET") && !request.startsWith("POST")) return;
          paths << QString::fromLatin1(request.split(' ').value(1));
          s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n\r\n"
                   "<html><body><p>" + text_ + "</p>" + extra + "</body></html>");
          s->disconnectFromHost();
        });
    });
  }
  QString address(const QString& path = "/") const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  QStringList paths;  // what was asked for
  QByteArray extra;   // more of the page it answers with

 private:
  QByteArray text_;
  QTcpServer server_;
};

}  // namespace testsupport
