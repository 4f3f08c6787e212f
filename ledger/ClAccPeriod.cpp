// The engine's accounting period: dates (yyyymmdd) and accounting months.
// An accounting month is named by the calendar month M in which it ends: it
// runs from the day after the closing day in month M-1 to the closing day in
// month M; a closing day beyond a month's length is that month's last day,
// so closing day 31 gives whole calendar months.
#include "engine/ClAccPeriod.h"

#include <algorithm>
#include <optional>

#include "engine/EngineTypes.h"

namespace {

// <chrono> cannot be compiled with code page 932 as the execution character
// set, so the few calendar rules are here.
struct Date {
    int year;
    int month;  // 1..12
    int day;
};

// A calendar month as a running number: year * 12 + month - 1.
using MonthNumber = int;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(MonthNumber ym)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = ym / 12;
    const int month = ym % 12 + 1;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

MonthNumber MonthOf(const Date& date)
{
    return date.year * 12 + date.month - 1;
}

std::optional<Date> ToDate(int yyyymmdd)
{
    if (yyyymmdd < 10101 || yyyymmdd > 99991231) {
        return std::nullopt;
    }
    const Date date{yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100};
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysInMonth(MonthOf(date))) {
        return std::nullopt;
    }
    return date;
}

int FromDate(MonthNumber ym, int day)
{
    return (ym / 12) * 10000 + (ym % 12 + 1) * 100 + day;
}

// The closing day of a calendar month under a closing day setting.
int ClosingDayIn(MonthNumber ym, int closingDay)
{
    return std::min(closingDay, DaysInMonth(ym));
}

// The accounting month (as the calendar month it ends in) holding a date.
MonthNumber AccountingMonthOf(const Date& date, int closingDay)
{
    const MonthNumber ym = MonthOf(date);
    return date.day <= ClosingDayIn(ym, closingDay) ? ym : ym + 1;
}

void MonthRange(MonthNumber ym, int closingDay, int* firstDate, int* lastDate)
{
    const MonthNumber previous = ym - 1;
    const int previousClosing = ClosingDayIn(previous, closingDay);
    const int first = previousClosing == DaysInMonth(previous) ? FromDate(ym, 1)
                                                                : FromDate(previous, previousClosing + 1);
    if (firstDate != nullptr) {
        *firstDate = first;
    }
    if (lastDate != nullptr) {
        *lastDate = FromDate(ym, ClosingDayIn(ym, closingDay));
    }
}

}  // namespace

int ClAccPeriod::SetPeriod(int firstDate, int lastDate)
{
    if (!ToDate(firstDate) || !ToDate(lastDate) || firstDate > lastDate) {
        return engine::kInvalidArgument;
    }
    m_nFirstDate = firstDate;
    m_nLastDate = lastDate;
    return 0;
}

int ClAccPeriod::GetClosingDayByEndDate(int lastDate, int /*option*/, int* closingDay)
{
    const std::optional<Date> date = ToDate(lastDate);
    if (!date || closingDay == nullptr) {
        return engine::kInvalidArgument;
    }
    *closingDay = date->day == DaysInMonth(MonthOf(*date)) ? 31 : date->day;
    return 0;
}

int ClAccPeriod::SetClosingDay(int closingDay)
{
    if (closingDay < 1 || closingDay > 31) {
        return engine::kInvalidArgument;
    }
    m_nClosingDay = closingDay;
    return 0;
}

int ClAccPeriod::GetAMonthByDate(int date, int /*option*/, int* month)
{
    const std::optional<Date> value = ToDate(date);
    if (!value || month == nullptr) {
        return engine::kInvalidArgument;
    }
    *month = AccountingMonthOf(*value, m_nClosingDay) % 12 + 1;
    return 0;
}

int ClAccPeriod::GetPeriod(int* firstDate, int* lastDate)
{
    if (m_nFirstDate == 0) {
        return engine::kNotFound;
    }
    if (firstDate != nullptr) {
        *firstDate = m_nFirstDate;
    }
    if (lastDate != nullptr) {
        *lastDate = m_nLastDate;
    }
    return 0;
}

int ClAccPeriod::GetPeriodByAMonth(int month, int* firstDate, int* lastDate)
{
    if (month < 1 || month > 12) {
        return engine::kInvalidArgument;
    }
    if (m_nFirstDate == 0) {
        return engine::kNotFound;
    }
    const MonthNumber first = AccountingMonthOf(*ToDate(m_nFirstDate), m_nClosingDay);
    const MonthNumber last = AccountingMonthOf(*ToDate(m_nLastDate), m_nClosingDay);
    for (MonthNumber ym = first; ym <= last; ++ym) {
        if (ym % 12 + 1 == month) {
            MonthRange(ym, m_nClosingDay, firstDate, lastDate);
            return 0;
        }
    }
    return engine::kNotFound;
}

int ClAccPeriod::GetPeriodByMonthKind(int monthKind, int* firstDate, int* lastDate)
{
    if (m_nFirstDate == 0) {
        return engine::kNotFound;
    }
    const MonthNumber first = AccountingMonthOf(*ToDate(m_nFirstDate), m_nClosingDay);
    const MonthNumber last = AccountingMonthOf(*ToDate(m_nLastDate), m_nClosingDay);
    const int monthCount = last - first + 1;
    int index = 0;
    if (monthKind >= 1 && monthKind <= 12) {
        index = monthKind;
    } else if (monthKind == 15) {
        index = 6;  // the interim settlement closes with the sixth month
    } else if (monthKind == 18) {
        index = monthCount;  // the year-end settlement closes with the last month
    } else {
        return engine::kInvalidArgument;
    }
    if (index > monthCount) {
        return engine::kNotFound;
    }
    MonthRange(first + index - 1, m_nClosingDay, firstDate, lastDate);
    return 0;
}
