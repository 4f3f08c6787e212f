// Basic types and result codes shared by the engine interface.
#pragma once

#include <cstdint>

namespace engine {

// Results of engine operations: 0 is success, anything else an error code.
// Codes below 0 are failures of the engine itself (storage, resources) and
// are fatal; codes above 0 report a condition the caller may expect (a walk
// that reached its end, a record that does not exist) and are not fatal.
enum ResultCode : int {
    kOk = 0,
    kEndOfData = 5000,           // a cursor walk reached its end
    kNotFound = 5001,            // no record for the request
    kNoSavedReturn = 5002,       // the data has no saved consumption-tax return
    kCannotCreateObject = -1001, // a rule or reader object cannot be created
    kNotConnected = -2001,       // the connection is not initiated
    kStorageError = -2002,       // the ledger database reported an error
    kBadLedger = -2003,          // the ledger file is missing, unreadable or not a ledger
    kInvalidArgument = -2004,    // a null pointer or a value out of range was passed
    kBadValue = -2005,           // a stored value does not fit its record field or is malformed
};

}  // namespace engine
