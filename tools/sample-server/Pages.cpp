// The information pages of act=pabout, detail pages and pictures under the server root.
#include "tools/sample-server/CodePictures.h"
#include "tools/sample-server/ServerState.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPair>
#include <QPainter>
#include <QRandomGenerator>

#include <memory>

namespace sample {

namespace {

// The title is escaped and fills both %1 slots, the <title> and the <h1>. The body is inserted as
// given, so callers escape their own text, as para does.
QByteArray html(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width\"><title>%1</title>"
                          "<style>body{font-family:sans-serif;font-size:14px;color:#333;margin:12px}"
                          "h1{font-size:18px;color:#34ad8e}</style></head><body><h1>%1</h1>%2</body></html>")
        .arg(title.toHtmlEscaped(), body)
        .toUtf8();
}

QString para(const QString &text) { return "<p>" + text.toHtmlEscaped() + "</p>"; }

Reply htmlReply(const QByteArray &body, int status = 200)
{
    return Reply::raw(body, "text/html; charset=utf-8", status);
}

// A plain-text 404 used for every missing record or file.
Reply notFound() { return Reply::raw("not found", "text/plain", 404); }

// The suffix is lowercased first, so "a.JPG" is image/jpeg; any suffix not listed is sent as a
// byte stream.
QByteArray contentType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png")
        return "image/png";
    if (suffix == "jpg" || suffix == "jpeg")
        return "image/jpeg";
    if (suffix == "html")
        return "text/html; charset=utf-8";
    return "application/octet-stream";
}

// A category icon: a coloured disc with the first character of its name.
QImage drawIcon(size_t seed, const QString &caption)
{
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The hue is the path hash modulo 360, so a given path always gets the same colour.
    p.setBrush(QColor::fromHsv(int(seed % 360), 150, 220));
    p.drawEllipse(image.rect().adjusted(2, 2, -2, -2));
    // Text needs fonts, which need a QGuiApplication. Without one, or with no caption, the disc
    // stays blank; otherwise only its first character is drawn.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !caption.isEmpty()) {
        QFont font;
        font.setPixelSize(56);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(image.rect(), Qt::AlignCenter, caption.left(1));
    }
    return image;
}

// A coloured tile with its caption (the caption needs fonts, so only under a GUI application),
// for upload/type/ a round category icon, or for upload/code/ the card's member number as a
// real QR or bar code.
QByteArray drawPicture(const QString &path, const QString &caption)
{
    const size_t seed = qHash(path);
    const QString name = QFileInfo(path).completeBaseName();
    QString member;
    MemberCode kind = MemberCode::QR;
    // When memberCodePath accepts the path, the picture comes from memberCodeImage for the member
    // and kind it reports.
    const bool code = memberCodePath(path, &member, &kind);
    const bool icon = path.startsWith(QLatin1String("upload/type/"));
    QImage image = code   ? memberCodeImage(member, kind)
                   : icon ? drawIcon(seed, caption)
                          : QImage(320, 200, QImage::Format_RGB32);
    // Any null image falls back to a blank white 200×200 square so a PNG can always be saved.
    if (image.isNull()) {
        image = QImage(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    QPainter p(&image);
    if (code || icon) {
        // Drawn already.
    } else {
        // Only the plain 320×200 tile is painted here: a hue from the path hash with a translucent
        // white rounded panel inset 12 px.
        image.fill(QColor::fromHsv(int(seed % 360), 120, 200));
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 255, 255, 60));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(image.rect().adjusted(12, 12, -12, -12), 16, 16);
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QFont font;
            font.setPixelSize(24);
            p.setFont(font);
            p.setPen(Qt::white);
            // Without a caption the file's complete base name is shown, so "upload/x/shop.a.png"
            // shows "shop.a".
            p.drawText(image.rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                       caption.isEmpty() ? name : caption);
        }
    }
    // The painter must end before saving, or the PNG may miss what it drew.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A seed picture, drawn once for the whole process: every server of a test run serves the same
// drawings, and drawing one takes longer than answering most requests.
QByteArray seedPicture(const QString &path, const QString &caption)
{
    // The cache is keyed by path and caption together, so one path with two captions is drawn and
    // kept twice.
    static QMutex lock;
    static QHash<QPair<QString, QString>, QByteArray> drawn;
    const QPair<QString, QString> key(path, caption);
    {
        QMutexLocker held(&lock);
        if (const auto kept = drawn.constFind(key); kept != drawn.constEnd())
            return *kept;
    }
    // Drawing happens outside the lock so other requests are not held up. Two threads that miss
    // together both draw, and the later insert replaces the earlier entry.
    const QByteArray png = drawPicture(path, caption);
    QMutexLocker held(&lock);
    drawn.insert(key, png);
    return png;
}

} // namespace

// Registers the pabout action and the file handler that serves detail pages, seed pictures,
// uploads and code pictures.
void installPages(SampleServer &server, const StatePtr &state)
{
    server.setAction("pabout", [state](const Request &r) {
        // The content's "pabout" object maps a `state` value to a [title, text] pair. An unknown
        // or empty entry gives the 404 page.
        const QJsonArray entry = state->content.value("pabout").toObject().value(r.value("state")).toArray();
        if (entry.isEmpty())
            return htmlReply(html("页面不存在", para("没有这个页面。")), 404);
        return htmlReply(html(entry.at(0).toString(), para(entry.at(1).toString())));
    });

    // `kind` is a page path's middle segment and `id` its file name without ".html". An unknown
    // kind or missing record answers 404.
    const auto page = [state](const QString &kind, const QString &id) -> Reply {
        SqliteDb &db = state->db;
        if (kind == "partner") {
            const QJsonObject m = state->merchant(id);
            if (m.isEmpty())
                return notFound();
            QString body = para(m.value("summary").toString()) + para("地址：" + m.value("address").toString())
                           + para("电话：" + m.value("tel").toString()) + "<h2>特色产品</h2><ul>";
            for (const QJsonValue &v : m.value("products").toArray())
                body += "<li>" + v.toObject().value("title").toString().toHtmlEscaped() + " ￥"
                        + v.toObject().value("price").toString().toHtmlEscaped() + "</li>";
            return htmlReply(html(m.value("title").toString(), body + "</ul>"));
        }
        if (kind == "danner" || kind == "table") {
            QString title;
            // reservationPage returns no bytes for an unknown id. Its HTML is inserted into the
            // page unescaped.
            const QByteArray body = reservationPage(*state, kind, id, &title);
            return body.isEmpty() ? notFound() : htmlReply(html(title, QString::fromUtf8(body)));
        }
        if (kind == "card" || kind == "activity") {
            const QJsonObject c = kind == "card" ? state->card(id) : state->activity(id);
            if (c.isEmpty())
                return notFound();
            // A card or activity whose merchant is missing still renders, with an empty merchant
            // title.
            const QJsonObject m = state->merchant(c.value("pid").toString());
            QString body = para(c.value("summary").toString()) + para("商户：" + m.value("title").toString())
                           + para("有效期至：" + c.value("expire").toString());
            if (kind == "activity")
                body += para("活动规则：到店出示订单号即可参加，定金 ￥" + c.value("deposit").toString() + "，全款 ￥"
                             + c.value("price").toString() + "。");
            return htmlReply(html(c.value("title").toString(), body));
        }
        if (kind == "product") {
            // Every merchant's products are scanned, and the first product with the id is shown.
            for (const QJsonValue &mv : state->merchants)
                for (const QJsonValue &v : mv.toObject().value("products").toArray())
                    if (v.toObject().value("id").toString() == id)
                        return htmlReply(html(v.toObject().value("title").toString(),
                                              para(mv.toObject().value("title").toString() + " 出品，价格 ￥"
                                                   + v.toObject().value("price").toString())));
            return notFound();
        }
        if (kind == "notice") {
            // A non-numeric id converts to 0 and so looks up row 0.
            const auto rows = db.query("SELECT * FROM messages WHERE id = ?", {id.toLongLong()});
            if (rows.isEmpty())
                return notFound();
            return htmlReply(html(str(rows.first().value("title")), para(str(rows.first().value("body")))));
        }
        if (kind == "order") {
            const auto rows = db.query("SELECT * FROM orders WHERE id = ?", {id.toLongLong()});
            if (rows.isEmpty())
                return notFound();
            const QVariantMap o = rows.first();
            return htmlReply(html(str(o.value("title")), para("订单号：" + str(o.value("ordernum")))
                                                             + para("金额：￥" + centsText(o.value("cents").toLongLong()))
                                                             + para("下单时间：" + str(o.value("created")))));
        }
        // A "more" page is matched by the base name of the row's iosContent file, so
        // ".../abc.html" gives "abc". A "news" page is matched by the row's id.
        if (kind == "more" || kind == "news") {
            for (const char *list : {"legal", "driving", "news"})
                for (const QJsonValue &v : state->content.value(list).toArray()) {
                    const QJsonObject o = v.toObject();
                    const QString key = kind == "more" ? o.value("iosContent").toString().section('/', -1).section('.', 0, 0)
                                                       : o.value("id").toString();
                    // This pairs the news kind with the news list only, and the more kind with the
                    // legal and driving lists only.
                    if ((kind == "news") != (QLatin1String(list) == "news") || key != id)
                        continue;
                    // News content is served as stored, as HTML.
                    if (kind == "news")
                        return htmlReply(html(o.value("title").toString(), o.value("content").toString()));
                    // A provider's own page is shown in a one-line strip of its list row: the first
                    // phrase of its introduction.
                    return htmlReply(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                                    "<style>body{margin:0;font-size:11px;color:#666}p{margin:0}</style>"
                                                    "</head><body>%2</body></html>")
                                         .arg(o.value("name").toString().toHtmlEscaped(),
                                              para(o.value("intro").toString().section(QStringLiteral("，"), 0, 0)))
                                         .toUtf8());
                }
        }
        return notFound();
    };

    server.setFileHandler([state, page](const Request &r) -> Reply {
        if (r.path == "/" || r.path.isEmpty())
            return htmlReply(html("Qorvane sample server", para("GET /mobile.do?act=…")));
        const QString relative = r.path.mid(1);
        const QStringList segments = relative.split('/');
        // Empty segments are refused too, so "//" or a trailing slash, as in "/upload/", answers
        // 403.
        for (const QString &s : segments)
            if (s.isEmpty() || s == "." || s == ".." || s.contains('\\') || s.contains(QChar(0)))
                return Reply::raw("forbidden", "text/plain", 403);
        // Only page/<kind>/<id>.html reaches the page builder; chopped(5) drops ".html".
        if (segments.first() == "page" && segments.size() == 3 && segments.at(2).endsWith(".html"))
            return page(segments.at(1), segments.at(2).chopped(5));
        if (segments.first() != "upload" || segments.size() < 2)
            return notFound();
        // Seed pictures are drawn on first use and kept in memory for the run, never on disk (a
        // drawing an older server left in the data folder is not served); uploads have names of
        // their own and are read from the data folder.
        const bool seed = state->pictureCaptions.contains(relative) && relative.endsWith(".png");
        // A seed picture must have a registered caption and a .png name. It comes from the
        // process-wide cache, never from disk.
        if (seed)
            return Reply::raw(seedPicture(relative, state->pictureCaptions.value(relative)), "image/png");
        // canonicalPath is empty when the upload folder does not exist, and then every existing
        // file is refused.
        const QString root = QDir(state->dataDir + "/upload").canonicalPath();
        const QString file = state->dataDir + "/" + relative;
        const QFileInfo info(file);
        if (info.exists()) {
            // canonicalFilePath resolves links and dot segments, so a file reached through a link
            // that leads outside upload/ is refused. Directories are refused too.
            if (!info.isFile() || root.isEmpty() || !info.canonicalFilePath().startsWith(root + "/"))
                return Reply::raw("forbidden", "text/plain", 403);
            return Reply::fromFile(file, contentType(file)); // sent from the disk, never read whole
        }
        // Code pictures are drawn per request.
        if (!relative.startsWith("upload/code/") || segments.size() != 3 || !relative.endsWith(".png"))
            return notFound();
        // Only a missing upload/code/<name>.png gets here, and it is drawn with no caption.
        const QByteArray png = drawPicture(relative, QString());
        return Reply::raw(png, "image/png"); // codes of any name are drawn anew, never kept
    });
}

} // namespace sample
