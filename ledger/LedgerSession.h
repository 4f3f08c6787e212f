// The ledger database of this process, opened by ClAccConnect::Initiate and
// closed by Terminate, and the detail of the engine's last failure, which
// the engine's error message shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace ledger {

// The open ledger, or null when the engine is not connected.
sqlite3* Database();

// Counts the connections opened: tells a connection from a later one.
std::uint64_t ConnectionSerial();

// Makes db wait for other writers on the engine connection's own budget
// (WaitForOtherWriter); for connections used on the engine's thread only.
void UseSessionWait(sqlite3* db);

// Opens the ledger file at hostPath (UTF-8) for reading and writing and
// checks that it is a ledger. 0 on success; otherwise kBadLedger and, in
// *userMessage, what the user is told (code page 932).
int OpenDatabase(const std::string& hostPath, std::string* userMessage);
void CloseDatabase();

// One call of an SQLite busy handler waiting for another writer (the
// sqlite3 command, a tool) within five seconds in all, counted in
// *waitedMs: sleeps a moment and answers 1 (try again), or 0 once the time
// is spent.
int WaitForOtherWriter(int* waitedMs);

// Identifies the state of the ledger while a read transaction of this
// connection is open (a statement is being stepped, or a read span is
// under way): equal stamps mean
// nothing changed in between. False when no read transaction is open, so
// that no state can be vouched for.
bool ReadStamp(std::uint64_t stamp[3]);

// The detail of a failure (UTF-8), kept until the next failure.
void SetFailureDetail(std::string_view utf8);
// Ties the pending detail to the code and returns the code.
int Failure(int code);
int Failure(int code, std::string_view utf8Detail);
// The detail of the last failure when it had this code, else empty.
std::string FailureDetailFor(int code);

}  // namespace ledger
