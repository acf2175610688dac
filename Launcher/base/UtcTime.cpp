/*
 * Converts seconds since the epoch into std::tm fields using the std::chrono civil calendar types.
 * It floors the time to a day number, takes the year, month, day and weekday from it, and counts
 * tm_yday from January 1 of the same year.
 */
#include "base/UtcTime.h"

#include <chrono>

namespace orv {

bool UtcParts(int64_t seconds, std::tm* parts) {
    using namespace std::chrono;
    constexpr int64_t kDay = 86400;
    // Days from 1970 to the years 1 and 10000 (exclusive), so the sums below cannot overflow.
    constexpr int64_t kFirstDay = -719162;
    constexpr int64_t kEndDay = 2932897;
    // Integer division truncates toward zero, so a negative remainder steps one day back. -1 s
    // gives day -1 and second 86399, which is 23:59:59 on 1969-12-31.
    const int64_t day = seconds / kDay - (seconds % kDay < 0 ? 1 : 0);
    if (day < kFirstDay || day >= kEndDay) {
        return false;
    }
    const int64_t second = seconds - day * kDay;
    const sys_days date{days{day}};
    const year_month_day ymd{date};
    const weekday wday{date};
    const sys_days yearStart{year_month_day{ymd.year(), January, 1d}};
    *parts = std::tm{};
    parts->tm_year = int(ymd.year()) - 1900;
    parts->tm_mon = int(unsigned(ymd.month())) - 1;
    parts->tm_mday = int(unsigned(ymd.day()));
    parts->tm_hour = int(second / 3600);
    parts->tm_min = int(second / 60 % 60);
    parts->tm_sec = int(second % 60);
    // c_encoding gives 0 for Sunday, which is the same numbering tm_wday uses.
    parts->tm_wday = int(wday.c_encoding());
    parts->tm_yday = int((date - yearStart).count());
    return true;
}

}  // namespace orv
