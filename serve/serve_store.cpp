// The submissions in one SQLite database, in WAL mode: every upload that was
// acknowledged, none ever deleted; a station's later one supersedes the
// earlier, which stays. Every value goes in as a bound parameter.
#include <sqlite3.h>

#include <string>

#include "serve.h"

namespace {

// Run at each open, so it must be harmless on an existing database. IF NOT EXISTS also means that
// a column added here does not reach a table already made. The index on station and id serves the
// lookups of a station's highest id, which marks its latest submission.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS submission ("
    " id INTEGER PRIMARY KEY,"
    " received INTEGER NOT NULL,"
    " form_call TEXT NOT NULL, form_category TEXT NOT NULL, name TEXT NOT NULL,"
    " email TEXT NOT NULL, remark TEXT NOT NULL,"
    " station TEXT NOT NULL, log_call TEXT NOT NULL, log_category TEXT NOT NULL,"
    " format TEXT NOT NULL, score INTEGER NOT NULL, qsos INTEGER NOT NULL,"
    " result_json TEXT NOT NULL, page_html TEXT NOT NULL, receipt_hash TEXT NOT NULL,"
    " bytes BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS submission_station ON submission (station, id);"
    "CREATE TABLE IF NOT EXISTS secret (name TEXT PRIMARY KEY, value TEXT NOT NULL);";

// One prepared statement, finalized when it goes.
class Statement {
public:
    // ok_ remembers the first failure: after a failed prepare or bind the later binds do nothing
    // and step returns SQLITE_ERROR, so callers need to test only step.
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    void text(int at, const std::string& value) {
        // The size is passed explicitly, so NUL bytes inside the value survive, and
        // SQLITE_TRANSIENT makes SQLite take its own copy. Parameters count from 1, the columns
        // read below from 0.
        ok_ = ok_ && sqlite3_bind_text(stmt_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    void blob(int at, const std::string& value) {
        ok_ = ok_ && sqlite3_bind_blob(stmt_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    void number(int at, long long value) { ok_ = ok_ && sqlite3_bind_int64(stmt_, at, value) == SQLITE_OK; }
    // SQLITE_ROW, SQLITE_DONE, or an error.
    int step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::string column_text(int at) const {
        // Serves TEXT and BLOB columns alike. The pointer is fetched before the size, the order
        // SQLite advises, and it is null for NULL or an empty blob, which both become an empty
        // string.
        const void* bytes = sqlite3_column_blob(stmt_, at);
        const int size = sqlite3_column_bytes(stmt_, at);
        return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
    }
    long long column_number(int at) const { return sqlite3_column_int64(stmt_, at); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Fourteen columns, 0 to 13, in the order read_row expects; change both together. The last is
// computed: 1 if no later row has the same station, otherwise 0.
constexpr const char* kColumns =
    "id, received, form_call, form_category, name, email, remark, station, log_call, log_category,"
    " format, score, qsos, id = (SELECT MAX(id) FROM submission AS later WHERE later.station = submission.station)";

// The query must begin with kColumns. The file, the result, the page and the receipt hash are not
// touched; callers that select them read them from column 14 on.
void read_row(const Statement& row, Submission& s) {
    s.id = row.column_number(0);
    s.received = row.column_number(1);
    s.form.call = row.column_text(2);
    s.form.category = row.column_text(3);
    s.form.name = row.column_text(4);
    s.form.email = row.column_text(5);
    s.form.remark = row.column_text(6);
    s.station = row.column_text(7);
    s.log_call = row.column_text(8);
    s.log_category = row.column_text(9);
    s.format = row.column_text(10);
    s.score = row.column_number(11);
    s.qsos = static_cast<int>(row.column_number(12));
    s.latest = row.column_number(13) != 0;
}

}  // namespace

// sqlite3_close refuses while statements are open; each Statement here is local to a method, so
// none is left by now. A null handle is a harmless no-op.
Store::~Store() { sqlite3_close(db_); }

bool Store::open(const std::string& path, std::string& error) {
    // FULLMUTEX makes the connection usable from several threads; NOFOLLOW refuses a path that
    // goes through a symbolic link.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and the message is read from
        // it; the destructor closes it. Null means it could not be allocated.
        error = db_ ? sqlite3_errmsg(db_) : "no memory";
        return false;
    }
    // Waits up to ten seconds for a lock held by another connection before giving up as busy.
    sqlite3_busy_timeout(db_, 10000);
    // FULL: a submission acknowledged is on the disk, whatever ends the
    // server after.
    if (!exec(db_, "PRAGMA journal_mode=WAL") || !exec(db_, "PRAGMA synchronous=FULL") ||
        !exec(db_, kSchema)) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

std::string Store::key_hash_stored() {
    // Each method that runs queries takes this lock for its whole length. A std::mutex cannot be
    // locked twice by one thread, so these methods must not call one another.
    std::lock_guard<std::mutex> lock(mutex_);
    Statement query(db_, "SELECT value FROM secret WHERE name = 'committee_key'");
    // Empty when no key has been stored, and also when the query fails.
    return query.step() == SQLITE_ROW ? query.column_text(0) : std::string();
}

bool Store::store_key_hash(const std::string& hash) {
    std::lock_guard<std::mutex> lock(mutex_);
    // name is the primary key, so a new hash replaces the old one and there is never more than
    // one.
    Statement put(db_, "INSERT OR REPLACE INTO secret (name, value) VALUES ('committee_key', ?1)");
    put.text(1, hash);
    return put.step() == SQLITE_DONE;
}

// Returns the new row's id, or 0 on failure; SQLite numbers these rows from 1, so 0 is free to
// mean that nothing was stored.
long long Store::add(const Submission& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    // IMMEDIATE takes the write lock at once, so any wait for another writer happens here and not
    // halfway through.
    if (!exec(db_, "BEGIN IMMEDIATE")) return 0;
    long long id = 0;
    {
        // The block around this statement finalizes it before COMMIT or ROLLBACK runs.
        Statement put(db_,
                      "INSERT INTO submission (received, form_call, form_category, name, email, remark,"
                      " station, log_call, log_category, format, score, qsos, result_json, page_html,"
                      " receipt_hash, bytes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12,"
                      " ?13, ?14, ?15, ?16)");
        put.number(1, s.received);
        put.text(2, s.form.call);
        put.text(3, s.form.category);
        put.text(4, s.form.name);
        put.text(5, s.form.email);
        put.text(6, s.form.remark);
        put.text(7, s.station);
        put.text(8, s.log_call);
        put.text(9, s.log_category);
        put.text(10, s.format);
        put.number(11, s.score);
        put.number(12, s.qsos);
        put.text(13, s.result_json);
        put.text(14, s.page_html);
        put.text(15, s.receipt_hash);
        put.blob(16, s.form.file);
        // The last rowid belongs to the connection, so it is read while the lock still keeps other
        // inserts out.
        if (put.step() == SQLITE_DONE) id = sqlite3_last_insert_rowid(db_);
    }
    if (id == 0 || !exec(db_, "COMMIT")) {
        // A failed COMMIT can leave the transaction open, and then the next BEGIN would fail.
        exec(db_, "ROLLBACK");
        return 0;
    }
    return id;
}

bool Store::get(long long id, Submission& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement query(db_, (std::string("SELECT ") + kColumns +
                          ", result_json, page_html, receipt_hash, bytes FROM submission WHERE id = ?1").c_str());
    query.number(1, id);
    // When there is no such id, out is left as it was.
    if (query.step() != SQLITE_ROW) return false;
    read_row(query, out);
    out.result_json = query.column_text(14);
    out.page_html = query.column_text(15);
    out.receipt_hash = query.column_text(16);
    out.form.file = query.column_text(17);
    out.form.has_file = true;
    return true;
}

std::vector<Submission> Store::all() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Submission> rows;
    // Newest first, superseded rows included. The file and the page are not selected, which keeps
    // a full listing small.
    Statement query(db_, (std::string("SELECT ") + kColumns + " FROM submission ORDER BY id DESC").c_str());
    while (query.step() == SQLITE_ROW) {
        rows.emplace_back();
        read_row(query, rows.back());
    }
    return rows;
}

std::vector<Submission> Store::latest() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Submission> rows;
    // One row for each station, with its file, in station order. If ids 1 and 3 are from station A
    // and 2 from B, the result is 3, then 2.
    Statement query(db_, (std::string("SELECT ") + kColumns +
                          ", bytes FROM submission WHERE id IN (SELECT MAX(id) FROM submission GROUP BY station)"
                          " ORDER BY station")
                             .c_str());
    while (query.step() == SQLITE_ROW) {
        rows.emplace_back();
        read_row(query, rows.back());
        rows.back().form.file = query.column_text(14);
        rows.back().form.has_file = true;
    }
    return rows;
}

std::vector<ListedSubmission> Store::public_list() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ListedSubmission> rows;
    // The same choice of rows as in latest, but newest first and with only three columns, so
    // names, addresses and remarks never enter this list.
    Statement query(db_,
                    "SELECT station, form_category, received FROM submission WHERE id IN"
                    " (SELECT MAX(id) FROM submission GROUP BY station) ORDER BY id DESC");
    while (query.step() == SQLITE_ROW)
        rows.push_back({query.column_text(0), query.column_text(1), query.column_number(2)});
    return rows;
}

bool Store::integrity_ok() {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement query(db_, "PRAGMA integrity_check");
    // SQLite answers with the single row "ok" when it finds nothing wrong; otherwise the first row
    // describes a problem. The lock is held for the whole check, so other calls wait.
    return query.step() == SQLITE_ROW && query.column_text(0) == "ok";
}
