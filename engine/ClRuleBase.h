// The engine's rule objects: queries over the journal, the accounts, the
// consumption-tax summary and the fixed assets of the current data. Created
// and deleted by the component and set up in this order: set manager, data
// identifier, option link. Their operations answer 0 on success and engine
// codes otherwise; a walk's MoveNext answers kEndOfData at its end.
// An empty data identifier means the selected company data.
#pragma once

#include <string>

class ClSetMgr;
class ClOptLink;

class ClRuleBase {
public:
    ClRuleBase() = default;
    virtual ~ClRuleBase() = default;
    ClRuleBase(const ClRuleBase&) = delete;
    ClRuleBase& operator=(const ClRuleBase&) = delete;

    int AttachSetMgr(ClSetMgr* setMgr);
    int SetCurDataID(const char* dataId);
    int AttachOptLink(ClOptLink* optLink);

protected:
    ClSetMgr* m_pSetMgr = nullptr;
    ClOptLink* m_pOptLink = nullptr;
    std::string m_strDataID;  // code page 932
};
