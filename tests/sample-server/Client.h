#pragma once
// A tiny HTTP client for driving the sample server in tests.

#include "tests/support/TestSupport.h"
#include "tools/sample-server/SeedActions.h"
#include "tools/sample-server/ServerState.h"
#include "tools/sample-server/SqliteDb.h"

#include <QDirIterator>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

struct Fetched {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // A header's value, null when the answer has none.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[k, v] : headers)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

using Params = std::vector<std::pair<QString, QString>>;

// Every row of every table of a server's database (but `except`) and every picture it stored
// under `dataDir`, as text: for telling whether anything was stored.
inline QString storedBooks(const QString &dataDir, sample::SqliteDb &db, const QStringList &except = {})
{
    QString text;
    QDirIterator pictures(dataDir + "/upload", QDir::Files, QDirIterator::Subdirectories);
    while (pictures.hasNext())
        text += "file " + pictures.next().mid(dataDir.size()) + "\n";
    for (const QVariantMap &table : db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        const QString name = table.value("name").toString();
        if (except.contains(name))
            continue;
        for (const QVariantMap &row : db.query("SELECT * FROM \"" + name + "\""))
            for (auto it = row.begin(); it != row.end(); ++it)
                text += name + "." + it.key() + "=" + it.value().toString() + "\n";
    }
    return text;
}

class Client {
public:
    explicit Client(QString base) : base_(std::move(base)) {}

    // "mobile.do?act=<act>" and the parameters, each value percent-encoded on its own.
    QString actionUrl(const QString &act, const Params &params) const
    {
        QByteArray q = "act=" + QUrl::toPercentEncoding(act);
        for (const auto &[k, v] : params)
            q += "&" + QUrl::toPercentEncoding(k) + "=" + QUrl::toPercentEncoding(v);
        return base_ + "mobile.do?" + QString::fromLatin1(q);
    }

    // The bound is for failures only, as waitUntil's is: a loaded machine can take seconds.
    Fetched get(const QString &url, int timeoutMs = 20000)
    {
        return wait(nam_.get(QNetworkRequest(QUrl::fromEncoded(url.toLatin1()))), timeoutMs);
    }
    // A reply that never came fails the test here, not later as an empty object.
    QJsonObject act(const QString &act, const Params &params = {})
    {
        const Fetched f = get(actionUrl(act, params));
        if (!f.finished)
            ADD_FAILURE() << "no answer to " << act.toStdString();
        return f.json();
    }
    QString status(const QString &act, const Params &params = {})
    {
        return this->act(act, params).value("status").toString();
    }

    // A multipart POST to "mobile.do?act=<act>" (then `query`): text fields, then files (part name,
    // bytes).
    Fetched upload(const QString &act, const Params &fields, const Params &files = {}, const Params &query = {})
    {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &[k, v] : fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + k + "\"");
            part.setBody(v.toUtf8());
            multi->append(part);
        }
        for (const auto &[k, v] : files) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           "form-data; name=\"" + k + "\"; filename=\"img.jpg\"");
            part.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
            part.setBody(v.toLatin1());
            multi->append(part);
        }
        QNetworkReply *reply = nam_.post(QNetworkRequest(QUrl::fromEncoded(actionUrl(act, query).toLatin1())), multi);
        multi->setParent(reply);
        // Pictures of several MB go through both sanitized ends: room for a loaded machine.
        return wait(reply, 30000);
    }

private:
    Fetched wait(QNetworkReply *reply, int timeoutMs)
    {
        Fetched f;
        waitUntil([&] { return reply->isFinished(); }, timeoutMs);
        f.finished = reply->isFinished();
        f.error = reply->error();
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        f.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        f.headers = reply->rawHeaderPairs();
        f.body = reply->readAll();
        reply->abort();
        reply->deleteLater();
        return f;
    }

    QString base_;
    QNetworkAccessManager nam_;
};

// A seeded server on a state folder of the test's own, which a new server may open again.
class SeededStateTest : public ::testing::Test {
protected:
    void start()
    {
        server = std::make_unique<sample::SampleServer>();
        state = sample::installSeedState(*server, dir.path(), sample::defaultSeedDir());
        ASSERT_TRUE(state);
        ASSERT_NE(server->listenLocal(), 0);
        client = std::make_unique<Client>(server->baseUrl());
    }
    // A new server on the same state folder.
    void restart()
    {
        client.reset();
        server.reset();
        state.reset();
        start();
    }

    QTemporaryDir dir;
    std::unique_ptr<sample::SampleServer> server;
    sample::StatePtr state;
    std::unique_ptr<Client> client;
};
