/*
 * Splits one reading of the system clock into local date and time fields.
 */
#include "platform/localtime.h"

#include <ctime>

namespace platform {

LocalTime LocalNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm t{};
    localtime_r(&now.tv_sec, &t);
    // tm counts years from 1900 and months from 0; 999999999 ns gives 999 ms.
    return {t.tm_year + 1900,
            t.tm_mon + 1,
            t.tm_mday,
            t.tm_hour,
            t.tm_min,
            t.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000)};
}

} // namespace platform
