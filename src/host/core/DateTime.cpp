#include "host/core/DateTime.h"

#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>

#include "host/core/Errors.h"
#include "host/core/Format.h"

namespace liftoff::host {

namespace {

// Days before each month, for common and leap years.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

bool Leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Days from 0001-01-01 to the given valid date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    const int* table = Leap(year) ? kDaysToMonth366 : kDaysToMonth365;
    const std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
}

std::int64_t ClampTicks(std::int64_t ticks) {
    if (ticks < 0) return 0;
    if (ticks > DateTime::kMaxTicks) return DateTime::kMaxTicks;
    return ticks;
}

// Whole seconds since 1970 of a tick count, rounded towards minus infinity.
std::time_t UnixSeconds(std::int64_t ticks) {
    const std::int64_t rel = ticks - DateTime::kUnixEpochTicks;
    std::int64_t s = rel / DateTime::kTicksPerSecond;
    if (rel % DateTime::kTicksPerSecond < 0) --s;
    return static_cast<std::time_t>(s);
}

// Offset of local time from UTC, in seconds, at the UTC instant `utcTicks`.
long OffsetAtUtc(std::int64_t utcTicks) {
    const std::time_t t = UnixSeconds(utcTicks);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return 0;
    return tm.tm_gmtoff;
}

// Offset of local time from UTC, in seconds, for the local wall-clock time `localTicks`.
long OffsetAtLocal(std::int64_t localTicks) {
    const DateTime::CalendarDate p =
        DateTime::CalendarOfDay(static_cast<std::uint32_t>(localTicks / DateTime::kTicksPerDay));
    const std::int64_t secOfDay = (localTicks % DateTime::kTicksPerDay) / DateTime::kTicksPerSecond;
    std::tm tm{};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = static_cast<int>(secOfDay / 3600);
    tm.tm_min = static_cast<int>(secOfDay / 60 % 60);
    tm.tm_sec = static_cast<int>(secOfDay % 60);
    tm.tm_isdst = -1;
    errno = 0;
    const std::time_t t = mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && errno != 0) return 0;
    // The wall clock read as if it were UTC, minus the instant it names.
    return static_cast<long>(static_cast<std::int64_t>(UnixSeconds(localTicks)) - static_cast<std::int64_t>(t));
}

struct NowSource {
    std::mutex mutex;
    std::shared_ptr<const std::function<DateTime()>> source;
};

NowSource& Source() {
    static NowSource s;
    return s;
}

std::shared_ptr<const std::function<DateTime()>> CurrentSource() {
    NowSource& s = Source();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.source;
}

std::int64_t SystemUtcTicks() {
    std::timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ClampTicks(DateTime::kUnixEpochTicks + static_cast<std::int64_t>(ts.tv_sec) * DateTime::kTicksPerSecond +
                      ts.tv_nsec / 100);
}

}  // namespace

void DateTime::ThrowTicksOutOfRange() {
    throw ArgumentOutOfRangeException("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, Kind kind)
    : kind_(kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw ArgumentOutOfRangeException("Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw ArgumentOutOfRangeException("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (millisecond < 0 || millisecond > 999)
        throw ArgumentOutOfRangeException("Valid values are between 0 and 999, inclusive.");
    ticks_ = DaysFromCivil(year, month, day) * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute +
             second * kTicksPerSecond + millisecond * kTicksPerMillisecond;
}

int DateTime::Year() const { return Calendar().year; }
int DateTime::Month() const { return Calendar().month; }
int DateTime::Day() const { return Calendar().day; }
int DateTime::DayOfYear() const {
    const CalendarDate p = Calendar();
    return (Leap(p.year) ? kDaysToMonth366 : kDaysToMonth365)[p.month - 1] + p.day;
}
int DateTime::Hour() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }
int DateTime::TickOfSecond() const { return static_cast<int>(ticks_ % kTicksPerSecond); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7); }
std::int64_t DateTime::TimeOfDayTicks() const { return ticks_ % kTicksPerDay; }
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // ticks_ lies in [0, kMaxTicks], so neither bound below can overflow.
    if (ticks > kMaxTicks - ticks_ || ticks < -ticks_)
        throw ArgumentOutOfRangeException("The added or subtracted value results in an un-representable DateTime.");
    return DateTime(ticks_ + ticks, kind_);
}

std::int64_t DateTime::UtcOffsetTicks() const {
    if (kind_ == Kind::Utc) return 0;
    return static_cast<std::int64_t>(OffsetAtLocal(ticks_)) * kTicksPerSecond;
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ != Kind::Utc) return DateTime(ticks_, Kind::Local);
    const std::int64_t offset = static_cast<std::int64_t>(OffsetAtUtc(ticks_)) * kTicksPerSecond;
    return DateTime(ClampTicks(ticks_ + offset), Kind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == Kind::Utc) return *this;
    return DateTime(ClampTicks(ticks_ - UtcOffsetTicks()), Kind::Utc);
}

std::string DateTime::ToString(std::string_view format) const { return ToText(FormatArg(*this), format); }

DateTime DateTime::Now() {
    if (auto source = CurrentSource()) return DateTime((*source)().Ticks(), Kind::Local);
    const std::int64_t utc = SystemUtcTicks();
    const std::int64_t offset = static_cast<std::int64_t>(OffsetAtUtc(utc)) * kTicksPerSecond;
    return DateTime(ClampTicks(utc + offset), Kind::Local);
}

DateTime DateTime::UtcNow() {
    if (auto source = CurrentSource()) return DateTime((*source)().Ticks(), Kind::Utc);
    return DateTime(SystemUtcTicks(), Kind::Utc);
}

void DateTime::SetNowSource(std::function<DateTime()> source) {
    std::shared_ptr<const std::function<DateTime()>> next;
    if (source) next = std::make_shared<const std::function<DateTime()>>(std::move(source));
    NowSource& s = Source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source.swap(next);
}

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw ArgumentOutOfRangeException("Year must be between 1 and 9999.");
    return Leap(year);
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) throw ArgumentOutOfRangeException("Month must be between one and twelve.");
    const int* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return table[month] - table[month - 1];
}

}  // namespace liftoff::host
