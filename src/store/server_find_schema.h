#pragma once

// The find index's tables on a PostgreSQL server: a row per company with its folded words under
// a trigram index (pg_trgm), and a queue of changed companies that triggers on the book tables
// fill, whoever writes them. The program brings the queued companies in (ServerFinder).
namespace store {

class ServerConnection;

// Creates the index's tables, triggers and extension, with every company queued, inside the
// caller's transaction.
int createServerFindTables(ServerConnection& connection);

// Makes the index ready: nothing when it is whole; made (anew, when a part of it is missing)
// when the login may, errNotPermitted otherwise.
int prepareServerFind(ServerConnection& connection);

}  // namespace store
