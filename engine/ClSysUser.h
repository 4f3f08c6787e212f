// The engine's current user.
#pragma once

class ClSysUser {
public:
    // Copies the current user's identifier (at most 64 bytes and a NUL) into
    // a buffer of 65 bytes; 0 on success.
    int GetCurUserID(char* userId);
    // The user's two selection numbers; the second is the data number of the
    // selected company data. 0 on success.
    int GetSelectedNo(const char* userId, int* selectedNo1, int* selectedNo2);
};
