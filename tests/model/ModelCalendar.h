// Dates and accounting months as the model counts them: dates are yyyymmdd
// numbers, months are numbered year * 12 + month - 1. The accounting month
// named by a calendar month runs from the day after the closing day of the
// month before to the closing day of its own month (the month's last day
// when the closing day is beyond it).
#pragma once

namespace modeltest {

inline bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

inline int MakeDate(int year, int month, int day)
{
    return year * 10000 + month * 100 + day;
}

inline int MonthNumber(int year, int month)
{
    return year * 12 + month - 1;
}

inline int YearOfNumber(int number)
{
    return number / 12;
}

inline int MonthOfNumber(int number)
{
    return number % 12 + 1;
}

// The closing day of a period that ends on the date: its day, or 31 when it
// is the last day of its month.
inline int ClosingDayOf(int lastDate)
{
    const int year = lastDate / 10000;
    const int month = lastDate / 100 % 100;
    const int day = lastDate % 100;
    return day == DaysInMonth(year, month) ? 31 : day;
}

// The number of the accounting month that holds the date.
inline int AccountingMonthOf(int date, int closingDay)
{
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    const int last = closingDay < DaysInMonth(year, month) ? closingDay : DaysInMonth(year, month);
    return MonthNumber(year, month) + (day > last ? 1 : 0);
}

// The last day of the accounting month with the number.
inline int LastDayOfAccountingMonth(int number, int closingDay)
{
    const int year = YearOfNumber(number);
    const int month = MonthOfNumber(number);
    const int days = DaysInMonth(year, month);
    return MakeDate(year, month, closingDay < days ? closingDay : days);
}

// The first day of the accounting month with the number.
inline int FirstDayOfAccountingMonth(int number, int closingDay)
{
    const int before = number - 1;
    const int year = YearOfNumber(before);
    const int month = MonthOfNumber(before);
    if (closingDay >= DaysInMonth(year, month)) {
        return MakeDate(YearOfNumber(number), MonthOfNumber(number), 1);
    }
    return MakeDate(year, month, closingDay + 1);
}

// The date a number of days after (or before) a date.
inline int AddDays(int date, int days)
{
    int year = date / 10000;
    int month = date / 100 % 100;
    int day = date % 100 + days;
    while (day > DaysInMonth(year, month)) {
        day -= DaysInMonth(year, month);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    while (day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day += DaysInMonth(year, month);
    }
    return MakeDate(year, month, day);
}

}  // namespace modeltest
