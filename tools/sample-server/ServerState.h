#pragma once

#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SqliteDb.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace sample {

// Seed data (read-only, from the JSON files) and the state database of a seeded server.
class ServerState {
public:
    bool open(const QString &dataDir, const QString &seedDir, QString *error);
    // Whether open made the state database anew from the seed.
    bool created = false;

    QString dataDir;
    SqliteDb db;

    QJsonArray merchants, cards, activities;
    QJsonObject content; // cities, categories, sorts, apps, points, news, ... (content.json)
    QHash<QString, QJsonObject> merchantById, cardById, activityById;
    QHash<QString, QString> pictureCaptions; // seed picture path -> caption

    // Lookups.
    QJsonObject merchant(const QString &id) const { return merchantById.value(id); }
    QJsonObject card(const QString &id) const { return cardById.value(id); }
    QJsonObject activity(const QString &id) const { return activityById.value(id); }
    // Whether a card's or activity's validity ("expire", "yyyy-MM-dd") ended before today.
    static bool pastValidity(const QJsonObject &item);
    // The day the state database was made, kept in it.
    QDate madeOn;
    // Dates the activities added since (the seed's files): each valid for its `validDays` from
    // madeOn (its "expire"), and indexes them.
    void dateActivities();
    // A city code from a code or a name ("济南" or "370100"); empty when unknown.
    QString cityCode(const QString &nameOrCode) const;
    // The city whose content a request gets: 济南 when none is named (empty or "(null)"), else the
    // named city's code, empty for a city the seed does not know (which gets no content).
    QString servedCity(const QString &nameOrCode) const;
    QJsonObject city(const QString &code) const;

    // The user's row, when the id names an account.
    std::optional<QVariantMap> user(const QString &id) const;

    // A new order number, unique in the database.
    QString newOrderNumber();
    // Records points won or spent.
    void addPoints(qint64 uid, int credit, const QString &title);
    int unreadCount(qint64 uid);
    // The account id when `id` names one, else 0.
    qint64 userId(const QString &id) const { return user(id) ? id.toLongLong() : 0; }
    // Stores an uploaded picture under upload/<folder>/ and returns its path relative to the root
    // (".jpg" or ".png" by its kind); empty when it cannot be written. Within a writing action the
    // file follows its transaction: it is removed again should the transaction not commit.
    QString saveUpload(const QString &folder, const QString &name, const QByteArray &data);
    // A picture saveUpload stored (a path it returned) that the action's rows no longer name (a
    // replaced avatar, a deleted card's photos): removed once the action's transaction commits,
    // kept should it roll back.
    void releaseUpload(const QString &relative);
    // Ends the files of a writing action: the released ones go when it committed, the saved ones
    // when it did not.
    void endUploads(bool committed);
    // Removes a picture saveUpload stored; nothing for a seed picture or a path that does not
    // resolve to a file under upload/ of the data folder.
    void removeUpload(const QString &relative);
    // Largest picture an upload may carry (refused before the action: ActionFields.h).
    static constexpr qsizetype kMaxPictureBytes = 4 * 1024 * 1024;
    // Why an uploaded picture is refused (the reply's "msg"), or empty when it is a JPEG or PNG
    // picture.
    static QString pictureProblem(const QByteArray &data);

    // The card and activity row of the lists, with its distance from the request's position.
    QJsonObject listRow(const QJsonObject &item, const Request &request) const;

    // The intent keys of the writing actions (IntentKeys.h) are kept 30 days from their record,
    // at most 1,000 for each bucket (an account, or the phone a registration names), and
    // maxIntentKeys in all, for the disk. A key's own time may be a day off the server's clock
    // either way; one made more than a day ahead is refused.
    static constexpr qint64 kIntentLifetimeSecs = 30 * 24 * 60 * 60;
    static constexpr qint64 kIntentKeysPerBucket = 1000;
    static constexpr qint64 kIntentClockOffSecs = 24 * 60 * 60;
    static constexpr qint64 kMaxIntentKeys = 200000;
    // Keys past their lifetime let go by one keyed request, at most (IntentKeys.h).
    static constexpr qint64 kIntentSweepBatch = 64;
    qint64 maxIntentKeys = kMaxIntentKeys;
    // The buckets' marks kept apart (past it the lowest fold into the mark of all, IntentKeys.cpp).
    qint64 maxIntentMarks = kMaxIntentKeys;
    // The time the keys are recorded and let go by, in Unix seconds.
    std::function<qint64()> intentClock = [] { return QDateTime::currentSecsSinceEpoch(); };

    // The actions registered by setWritingAction, in that order.
    QStringList writingActions;

private:
    QStringList savedUploads_, releasedUploads_; // of the writing action under way
    bool loadSeed(const QString &seedDir, QString *error);
    bool createDatabase(const QString &seedDir, QString *error);
    void collectCaptions(const QJsonValue &value);
};

using StatePtr = std::shared_ptr<ServerState>;

// Registers an action that writes. Its handler runs in one write transaction
// (SqliteDb::inTransaction) and its reply goes out once that is committed. When the transaction
// cannot begin (another writer holds the database past the busy timeout), a statement of the
// handler fails or the commit fails, nothing the handler wrote is kept and the reply is `failure`.
// A request with an intent key (IntentKeys.h) acts once per key: in the same transaction a key
// already kept is answered with its kept answer and the handler does not run; a new one is kept
// with the handler's answer. A settle (`settle=1`) runs no handler (but a paid order's confirm's,
// below): a new key is kept as
// refused ("410"), and a settle whose transaction fails is answered 503. A key not kept that the
// server may have let go of is answered "412" and kept so, on a settle, or when the key carries its
// time; a key made more than a day ahead of the server's clock is refused (400) and not kept. A
// first send (`first=1`) is never weighed against the keys let go: its key, not kept, runs the
// handler, unless it was made more than a day off the server's clock either way (the same 400, not
// kept). A paid order's confirm is answered by its order before all this: a key not kept runs the
// handler (a settle: when the order is paid, else "410"), which credits an order once.
// The database takes no write outside a transaction once the actions are installed, so every
// action that writes is one of these.
void setWritingAction(SampleServer &server, const StatePtr &state, const QString &act, const Reply &failure,
                      SampleServer::Action handler);
// installSeedActions, answering the state its actions share (null when it fails).
StatePtr installSeedState(SampleServer &server, const QString &dataDir, const QString &seedDir, QString *error = nullptr,
                          bool demoActivity = false);

// Helpers shared by the action files.
QString str(const QVariant &v);                            // text of a database value
QString today();                                           // "yyyy-MM-dd"
QString nowText();                                         // "yyyy-MM-dd HH:mm"
Reply ok(const QJsonObject &fields = {});                  // status "200"
Reply fail(const QString &status, const QJsonObject &fields = {});
// One page of `rows` by `currentPage` and `rowCountPerPage` (the request's, else `rowsPerPage`):
// status "200" with `dataList` and `totalPage`, or "202" when the page is empty.
QJsonObject page(const QJsonArray &rows, const Request &request, int rowsPerPage);
// The request's position, whichever order latitude and longitude came in.
bool requestPosition(const Request &request, double *lat, double *lng);
double distanceKm(double lat1, double lng1, double lat2, double lng2);
// Money is kept in exact cents, with one rule for every amount sent or seeded (the app's):
// "12", "12.5", "12.50", digits past the cents only as zeros ("12.500"), nothing rounded, at
// most 999999999 cents; nothing for anything else.
std::optional<qint64> parseCents(const QString &text);
// A seed's amount: a text, or a JSON number read as its text of two decimals.
std::optional<qint64> seedCents(const QJsonValue &value);
QString centsText(qint64 cents); // 1250 -> "12.50"
// An order's title with its kind first ("定金·泉城老菜馆周末狂欢"): a one-line row that cuts the
// title short still tells the kinds of one item apart.
QString kindFirstTitle(const QString &kind, const QString &title);
// Whether an order (its row of `orders`) is paid: the one reading of its `paid`.
bool orderIsPaid(const QVariantMap &order);
// Marks an order paid, within its action's transaction; false, writing nothing, when it is paid
// already.
bool markOrderPaid(SqliteDb &db, const QVariantMap &order);

// Adds the demo account's orders, favourites and reviews of seed/demo.json.
bool addDemoActivity(ServerState &state, const QString &seedDir, QString *error);
// The seed account's further cards (bag.json): their picture captions, and their rows in a
// fresh state database.
void collectCardBagCaptions(ServerState &state, const QString &seedDir);
void seedCardBags(ServerState &state, const QString &seedDir);

// The action files.
void installAccountActions(SampleServer &server, const StatePtr &state);
void installCardActions(SampleServer &server, const StatePtr &state);
void installMerchantActions(SampleServer &server, const StatePtr &state);
void installLedgerActions(SampleServer &server, const StatePtr &state);
void installPortalActions(SampleServer &server, const StatePtr &state);
void installClassifiedActions(SampleServer &server, const StatePtr &state);
void installNeedToKnowActions(SampleServer &server, const StatePtr &state);
void installOlderPortalActions(SampleServer &server, const StatePtr &state);
// The merchant pages: their further seed (seed/merchant-pages.json; reviews only into a database
// made anew) and the merchant report.
bool addMerchantPageSeed(ServerState &state, const QString &seedDir, QString *error);
void installMerchantPageActions(SampleServer &server, const StatePtr &state);
void installReservationActions(SampleServer &server, const StatePtr &state);
void installPages(SampleServer &server, const StatePtr &state);
// Sign-ins of the seed account on earlier days of this month (a new state only).
void seedSignIns(ServerState &state);
// The body of a meal package's page (kind "danner") or a restaurant's ("table"), and its
// title; empty for an unknown id.
QByteArray reservationPage(const ServerState &state, const QString &kind, const QString &id, QString *title);
// The news actions read their own seed file (news.json); false when it cannot be read.
bool installNewsActions(SampleServer &server, const StatePtr &state, const QString &seedDir, QString *error);

} // namespace sample
