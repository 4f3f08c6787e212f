// The engine's accounting period: conversions between dates (yyyymmdd) and
// accounting months. Created by the component (or by ClSetData::GetAccPeriod)
// and deleted by the caller.
#pragma once

class ClAccPeriod {
public:
    ClAccPeriod() = default;
    virtual ~ClAccPeriod() = default;

    int SetPeriod(int firstDate, int lastDate);
    // The closing day that belongs to a period's last date: its day, or 31
    // when it is the last day of its month.
    int GetClosingDayByEndDate(int lastDate, int option, int* closingDay);
    int SetClosingDay(int closingDay);
    // The calendar month M of the accounting month that holds the date.
    int GetAMonthByDate(int date, int option, int* month);
    int GetPeriod(int* firstDate, int* lastDate);
    // First and last day of the accounting month named by calendar month M.
    int GetPeriodByAMonth(int month, int* firstDate, int* lastDate);
    // First and last day of a month kind: 1..12 month indexes, 15 interim, 18 year-end.
    int GetPeriodByMonthKind(int monthKind, int* firstDate, int* lastDate);

private:
    int m_nFirstDate = 0;
    int m_nLastDate = 0;
    int m_nClosingDay = 31;
};
