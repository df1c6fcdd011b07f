// Calendar date and time (proleptic Gregorian, 100 ns ticks since 0001-01-01 00:00:00), and the
// injectable source of the current time. Tests replace the source; the client uses the system clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace liftoff::host {

/// A point in calendar time. A value type.
class DateTime {
public:
    enum class Kind : std::uint8_t { Unspecified, Utc, Local };
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 864'000'000'000;
    static constexpr std::int64_t kTicksPerMinute = 600'000'000;
    static constexpr std::int64_t kTicksPerHour = 36'000'000'000;
    /// Ticks of 9999-12-31 23:59:59.9999999, the last instant of the calendar.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    /// Ticks of 1970-01-01 00:00:00, the start of the system clock's count.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    DateTime() = default;
    /// From ticks; throws ArgumentOutOfRangeException outside 0001-01-01 .. 9999-12-31.
    explicit DateTime(std::int64_t ticks, Kind kind = Kind::Unspecified) : ticks_(ticks), kind_(kind) {
        if (static_cast<std::uint64_t>(ticks) > static_cast<std::uint64_t>(kMaxTicks)) ThrowTicksOutOfRange();
    }
    /// From parts; throws ArgumentOutOfRangeException for an invalid date or time.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             Kind kind = Kind::Unspecified);

    std::int64_t Ticks() const { return ticks_; }
    Kind GetKind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    /// Sub-second ticks (0 .. 9,999,999).
    int TickOfSecond() const;
    /// 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const;
    /// 1 .. 366.
    int DayOfYear() const;
    /// Year, month and day, found by one calendar computation.
    struct CalendarDate {
        int year;
        int month;
        int day;
    };
    CalendarDate Calendar() const { return CalendarOfDay(static_cast<std::uint32_t>(ticks_ / kTicksPerDay)); }
    /// The date of day `day` (0 is 0001-01-01, 3,652,058 is 9999-12-31).
    static constexpr CalendarDate CalendarOfDay(std::uint32_t day);
    /// The same day at 00:00:00, same kind.
    DateTime Date() const;
    /// Ticks since midnight.
    std::int64_t TimeOfDayTicks() const;

    /// Adds ticks; throws ArgumentOutOfRangeException when the result leaves the calendar.
    DateTime AddTicks(std::int64_t ticks) const;

    /// This instant as local time (a UTC value is converted with the system's time zone; a local or
    /// unspecified value is returned with kind Local).
    DateTime ToLocalTime() const;
    /// This instant as UTC (a local or unspecified value is converted with the system's time zone).
    DateTime ToUniversalTime() const;
    /// The system time zone's offset from UTC, in ticks, at this instant (zero for a UTC value).
    std::int64_t UtcOffsetTicks() const;

    /// The text for a standard or custom date-time format string (empty: "G"), as the formatter
    /// writes it. Throws FormatException for a format it does not understand.
    std::string ToString(std::string_view format = {}) const;

    bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

    /// The current local time from the installed source.
    static DateTime Now();
    /// The current UTC time from the installed source.
    static DateTime UtcNow();
    /// Installs a source of the current local time (null: the system clock again). UtcNow follows the
    /// system clock unless a source is installed, in which case it returns that source's value as UTC.
    static void SetNowSource(std::function<DateTime()> source);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

private:
    [[noreturn]] static void ThrowTicksOutOfRange();

    std::int64_t ticks_ = 0;
    Kind kind_ = Kind::Unspecified;
};

// By Neri and Schneider's Euclidean affine functions: days count in a calendar whose years begin on
// 1 March (so a leap day ends its year), from 0000-03-01, 306 days before 0001-01-01; each step is a
// multiplication by a constant, with no table and no loop.
constexpr DateTime::CalendarDate DateTime::CalendarOfDay(std::uint32_t day) {
    const std::uint32_t n1 = 4 * (day + 306) + 3;
    const std::uint32_t century = n1 / 146'097;
    const std::uint32_t n2 = n1 % 146'097 / 4 * 4 + 3;
    const std::uint64_t p2 = std::uint64_t{2'939'745} * n2;
    const auto yearOfCentury = static_cast<std::uint32_t>(p2 >> 32);
    const std::uint32_t dayOfYear = static_cast<std::uint32_t>(p2) / 2'939'745 / 4;  // from 1 March
    const std::uint32_t n3 = 2141 * dayOfYear + 197'913;
    const bool january = dayOfYear >= 306;  // January or February: in the year after the one it began in
    return {static_cast<int>(100 * century + yearOfCentury + (january ? 1 : 0)),
            static_cast<int>((n3 >> 16) - (january ? 12 : 0)), static_cast<int>((n3 & 0xFFFF) / 2141 + 1)};
}

}  // namespace liftoff::host
