// Dates as text. A pattern is first compiled into a plan, a list of steps (a field with its width, then
// the literal text that follows it, as a range of the pattern). The plans of the last few patterns of
// each thread are kept, so a pattern written again and again is read once; a kept plan whose fields
// all have a fixed length also keeps its text with the literal parts filled in, and writes only the
// fields into a copy of it.
//
// Sections: the steps and the value's fields; writing the fields; running a plan; compiling a pattern; the plans
// kept per thread; the standard formats and the entry point.
#include "host/core/DateFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "host/core/FormatDigits.h"

namespace liftoff::host::format {

namespace {

constexpr std::string_view kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::string_view kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};

// ---------------------------------------------------------------------------------------------
// The steps and the value's fields

// What a step writes before its literal text. The first seven are numbers below 100, written from the
// fields' table of such numbers (DateFields::small).
enum class Step : std::uint8_t {
    ShortYear,  // the year's last two digits; 1 or 2 digits by `width`, as the six below
    Month,
    Day,
    Hour,
    Hour12,
    Minute,
    Second,
    Text,               // nothing: the literal text alone
    Year,               // the year with at least `width` digits
    MonthAbbreviation,  // "Jan"
    MonthName,          // "January"
    DayAbbreviation,    // "Fri"
    DayName,            // "Friday"
    Fraction,           // the first `width` digits of the second's fraction
    TrimmedFraction,    // the same without trailing zeros, and without a '.' before it when none is left
    AmPm,               // "A"/"P" for width 1, else "AM"/"PM"
    Era,                // "A.D."
    Offset,             // the local offset from UTC: "+5" (width 1), "+05" (2), "+05:00" (3)
    KindMark,           // "Z" for UTC, the offset for local time, nothing otherwise
};
constexpr std::size_t kSmallSteps = 7;

// The 12-hour clock's hour of each hour of the day.
constexpr std::uint8_t kHour12[24] = {12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The fields of one value that a plan writes: the calendar date and the clock are each computed only
// when the plan asks for them.
struct DateFields {
    const DateTime& value;
    unsigned small[kSmallSteps] = {};  // by Step, up to Second
    int year = 0;
    std::uint32_t tick = 0;

    DateFields(const DateTime& v, bool date, bool clock) : value(v) {
        if (date) {
            const DateTime::CalendarDate d = v.Calendar();
            year = d.year;
            Set(Step::ShortYear, static_cast<unsigned>(d.year % 100));
            Set(Step::Month, static_cast<unsigned>(d.month));
            Set(Step::Day, static_cast<unsigned>(d.day));
        }
        if (clock) {
            // Ticks are never negative, so unsigned arithmetic holds, and below a day 32 bits do.
            constexpr auto kPerDay = static_cast<std::uint64_t>(DateTime::kTicksPerDay);
            constexpr auto kPerSecond = static_cast<std::uint64_t>(DateTime::kTicksPerSecond);
            const std::uint64_t ofDay = static_cast<std::uint64_t>(v.Ticks()) % kPerDay;
            const auto seconds = static_cast<std::uint32_t>(ofDay / kPerSecond);
            const std::uint32_t hour = seconds / 3600;
            Set(Step::Hour, hour);
            Set(Step::Hour12, kHour12[hour]);
            Set(Step::Minute, seconds / 60 % 60);
            Set(Step::Second, seconds % 60);
            tick = static_cast<std::uint32_t>(ofDay % kPerSecond);
        }
    }
    unsigned Get(Step step) const { return small[static_cast<std::size_t>(step)]; }

private:
    void Set(Step step, unsigned n) { small[static_cast<std::size_t>(step)] = n; }
};

// One step of a plan: a field, then `textLength` literal bytes of the pattern from `textOffset`.
struct Op {
    Step step = Step::Text;
    std::uint8_t width = 0;
    std::uint8_t fixedLength = 0;  // the field's length when it is always the same, else 0
    std::uint8_t position = 0;     // in a plan of fixed layout: where the field begins in the text
    std::uint16_t textLength = 0;
    std::uint32_t textOffset = 0;
};

// ---------------------------------------------------------------------------------------------
// Writing the fields

// The most a step's field writes: an offset's sign, hours (any number) and minutes.
constexpr std::size_t kOffsetLength = 1 + 20 + 3;

// The length of a field that always writes the same number of bytes, or 0. A year has at most four
// digits, so from a width of four on its length is the width.
std::uint8_t FixedFieldLength(Step step, int width) {
    switch (step) {
        case Step::Year: return width >= 4 ? static_cast<std::uint8_t>(width) : 0;
        case Step::MonthAbbreviation:
        case Step::DayAbbreviation: return 3;
        case Step::Fraction: return static_cast<std::uint8_t>(width);
        case Step::AmPm: return width == 1 ? 1 : 2;
        case Step::Era: return 4;
        default: return step < Step::Text && width == 2 ? 2 : 0;
    }
}

// The most a field writes.
std::size_t FieldLength(Step step, int width) {
    switch (step) {
        case Step::Text: return 0;
        case Step::Year: return static_cast<std::size_t>(std::max(width, 4));
        case Step::MonthAbbreviation:
        case Step::DayAbbreviation: return 3;
        case Step::MonthName:
        case Step::DayName: return 9;
        case Step::Fraction:
        case Step::TrimmedFraction: return static_cast<std::size_t>(width);
        case Step::Era: return 4;
        case Step::Offset:
        case Step::KindMark: return kOffsetLength;
        default: return 2;
    }
}

// A number below 100 with one or two digits (two when `width` is 2 or the number needs them).
[[gnu::always_inline]] inline char* PutSmall(char* p, unsigned value, int width) {
    if (value >= 10 || width == 2) {
        std::memcpy(p, DigitPair(value), 2);
        return p + 2;
    }
    *p = static_cast<char>('0' + value);
    return p + 1;
}

// A number with at least `minDigits` digits, written the long way.
[[gnu::noinline]] char* PutLongNumber(char* p, std::uint64_t value, int minDigits) {
    char digits[24];
    const auto length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    for (int i = length; i < minDigits; ++i) *p++ = '0';
    std::memcpy(p, digits, static_cast<std::size_t>(length));
    return p + length;
}

// A number with at least `minDigits` digits. Below 10,000 with up to four digits, the digit pairs of
// its hundreds and its rest make a four-byte word in text order, whose last digits are stored at once.
[[gnu::always_inline]] inline char* PutNumber(char* p, std::uint64_t value, int minDigits) {
    if (value >= 10'000 || minDigits > 4) return PutLongNumber(p, value, minDigits);
    const auto v = static_cast<std::uint32_t>(value);
    const int count = std::max(minDigits, v >= 1000 ? 4 : v >= 100 ? 3 : v >= 10 ? 2 : 1);
    char four[4];
    std::memcpy(four, DigitPair(v / 100), 2);
    std::memcpy(four + 2, DigitPair(v % 100), 2);
    std::uint32_t word = 0;
    std::memcpy(&word, four, sizeof word);
    const int dropped = (4 - count) * 8;
    word = std::endian::native == std::endian::little ? word >> dropped : word << dropped;
    std::memcpy(p, &word, sizeof word);  // may store past the digits, into the slack (see Run)
    return p + count;
}

char* PutText(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

char* PutOffset(char* p, std::int64_t offsetTicks, int width) {
    *p++ = offsetTicks < 0 ? '-' : '+';
    const std::uint64_t magnitude =
        offsetTicks < 0 ? 0 - static_cast<std::uint64_t>(offsetTicks) : static_cast<std::uint64_t>(offsetTicks);
    p = PutNumber(p, magnitude / DateTime::kTicksPerHour, width >= 2 ? 2 : 1);
    if (width < 3) return p;
    *p++ = ':';
    return PutSmall(p, static_cast<unsigned>(magnitude / DateTime::kTicksPerMinute % 60), 2);
}

// The first `digits` digits (1 to 7) of the second's fraction; each divisor is a constant, so no
// division instruction runs.
[[gnu::always_inline]] inline std::uint32_t FractionDigits(std::uint32_t tickOfSecond, int digits) {
    switch (digits) {
        case 1: return tickOfSecond / 1'000'000;
        case 2: return tickOfSecond / 100'000;
        case 3: return tickOfSecond / 10'000;
        case 4: return tickOfSecond / 1'000;
        case 5: return tickOfSecond / 100;
        case 6: return tickOfSecond / 10;
        default: return tickOfSecond;
    }
}

// "F...": the fraction without trailing zeros; with none left, a '.' written just before for this
// value (from `start` on) is taken back.
char* PutTrimmedFraction(char* p, const char* start, std::uint32_t tickOfSecond, int width) {
    std::uint32_t fraction = FractionDigits(tickOfSecond, width);
    int digits = width;
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    if (digits > 0) return PutNumber(p, fraction, digits);
    return p > start && p[-1] == '.' ? p - 1 : p;
}

// The `count` digits of `value` (below 10^count) at `q`, right to left by digit pairs.
void PutDigits(char* q, std::uint32_t value, int count) {
    for (; count >= 2; count -= 2, value /= 100) std::memcpy(q + count - 2, DigitPair(value % 100), 2);
    if (count == 1) *q = static_cast<char>('0' + value);
}

// A field of fixed length (op.fixedLength bytes) at `q`.
[[gnu::always_inline]] inline void PutFixedField(char* q, const DateFields& t, const Op& op) {
    switch (op.step) {
        case Step::Year:
            if (op.width > 4) std::memset(q, '0', op.width - 4u);
            PutDigits(q + op.width - 4, static_cast<std::uint32_t>(t.year), 4);
            return;
        case Step::MonthAbbreviation: std::memcpy(q, kMonthNames[t.Get(Step::Month) - 1].data(), 3); return;
        case Step::DayAbbreviation: std::memcpy(q, kDayNames[t.value.DayOfWeek()].data(), 3); return;
        case Step::Fraction: PutDigits(q, FractionDigits(t.tick, op.width), op.width); return;
        case Step::AmPm: std::memcpy(q, t.Get(Step::Hour) < 12 ? "AM" : "PM", op.fixedLength); return;
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result): four characters of the field, no string
        case Step::Era: std::memcpy(q, "A.D.", 4); return;
        case Step::ShortYear:
        case Step::Month:
        case Step::Day:
        case Step::Hour:
        case Step::Hour12:
        case Step::Minute:
        case Step::Second: std::memcpy(q, DigitPair(t.Get(op.step)), 2); return;
        default: return;  // the other fields have no fixed length
    }
}

// A field whose length depends on the value, at `p`; `start` is where the value's text begins.
char* PutVariableField(char* p, const char* start, const DateFields& t, const Op& op) {
    const int width = op.width;
    switch (op.step) {
        case Step::Text: return p;
        case Step::Year: return PutNumber(p, static_cast<std::uint64_t>(t.year), width);
        case Step::MonthName: return PutText(p, kMonthNames[t.Get(Step::Month) - 1]);
        case Step::DayName: return PutText(p, kDayNames[t.value.DayOfWeek()]);
        case Step::TrimmedFraction: return PutTrimmedFraction(p, start, t.tick, width);
        case Step::Offset: return PutOffset(p, t.value.UtcOffsetTicks(), width);
        case Step::KindMark:
            if (t.value.GetKind() == DateTime::Kind::Utc) *p++ = 'Z';
            else if (t.value.GetKind() == DateTime::Kind::Local) p = PutOffset(p, t.value.UtcOffsetTicks(), 3);
            return p;
        default:  // a small number with one or two digits; the other fields have a fixed length
            return op.step < Step::Text ? PutSmall(p, t.Get(op.step), width) : p;
    }
}

// ---------------------------------------------------------------------------------------------
// Running a plan

// A compiled pattern: its steps, the most text they write, and which fields they need.
struct Plan {
    std::span<const Op> ops;
    std::size_t maxLength = 0;
    bool date = false;
    bool clock = false;
};

// Bytes past a plan's longest text that a field may store into and then leave behind.
constexpr std::size_t kSlack = 4;

// Writes the value by `plan`, whose literal text comes from `pattern`: into a buffer on the stack that
// reaches the string in one piece, or, for a plan of longer text, into the string grown by that
// length and cut back to what was written.
[[gnu::always_inline]] inline void Run(std::string& out, const DateTime& value, std::string_view pattern,
                                       const Plan& plan) {
    const DateFields t(value, plan.date, plan.clock);
    char local[128];
    const bool inPlace = plan.maxLength + kSlack > sizeof local;
    const std::size_t mark = out.size();
    if (inPlace) out.resize(mark + plan.maxLength + kSlack);
    char* const start = inPlace ? out.data() + mark : local;
    char* p = start;
    for (const Op& op : plan.ops) {
        if (op.fixedLength != 0) {
            PutFixedField(p, t, op);
            p += op.fixedLength;
        } else {
            p = PutVariableField(p, start, t, op);
        }
        if (op.textLength == 1) {
            *p++ = pattern[op.textOffset];
        } else if (op.textLength != 0) {
            std::memcpy(p, pattern.data() + op.textOffset, op.textLength);
            p += op.textLength;
        }
    }
    if (inPlace) out.resize(static_cast<std::size_t>(p - out.data()));
    else out.append(local, static_cast<std::size_t>(p - local));
}

// Appends the first `length` bytes of `text` as a copy of 16, 32 or all 64 bytes, a size known here,
// and cuts the string back to the length: a copy of a length known only at run time costs a library
// call or a slow string instruction.
[[gnu::always_inline]] inline void AppendRounded(std::string& out, const char (&text)[64], std::size_t length) {
    const std::size_t mark = out.size();
    if (length <= 16) out.append(text, 16);
    else if (length <= 32) out.append(text, 32);
    else out.append(text, 64);
    out.resize(mark + length);
}

// A plan of fixed layout: a copy of `text`, whose literal parts are in place, goes to the string, and
// the fields are written into it there.
[[gnu::always_inline]] inline void RunFixed(std::string& out, const DateTime& value, const Plan& plan,
                                            const char (&text)[64], std::size_t length) {
    const DateFields t(value, plan.date, plan.clock);
    const std::size_t mark = out.size();
    AppendRounded(out, text, length);
    char* const start = out.data() + mark;
    for (const Op& op : plan.ops) {
        if (op.step < Step::Text) std::memcpy(start + op.position, DigitPair(t.Get(op.step)), 2);
        else if (op.fixedLength != 0) PutFixedField(start + op.position, t, op);
    }
}

// ---------------------------------------------------------------------------------------------
// Compiling a pattern

// What a pattern character is: a field letter (repeated for longer forms), a character with a
// meaning of its own, or text that stands for itself.
enum class PatternChar : std::uint8_t { Plain, Field, Special };

constexpr std::array<PatternChar, 256> kPatternChars = [] {
    std::array<PatternChar, 256> kinds{};
    for (const char c : std::string_view("ghHmsfFtdMyz")) kinds[static_cast<unsigned char>(c)] = PatternChar::Field;
    for (const char c : std::string_view("K'\"%\\")) kinds[static_cast<unsigned char>(c)] = PatternChar::Special;
    return kinds;
}();

// Compiles a pattern into the steps of `room`. Every step reads at least one byte of the pattern, so
// room for as many steps as the pattern has bytes always suffices. Throws FormatException for a
// malformed pattern.
class PlanBuilder {
public:
    PlanBuilder(std::string_view pattern, std::span<Op> room) : pattern_(pattern), room_(room) {}

    /// False when the steps do not fit the room.
    bool Build() {
        Range(pattern_.size(), 0);
        return !full_;
    }
    Plan Result() const { return {room_.first(count_), maxLength_, date_, clock_}; }

    /// When every field has a fixed length and the text fits `text`: lays the fields out (each step's
    /// position), fills the literal parts of `text` in, and returns the text's length; else 0.
    std::size_t FixLayout(std::span<char> text) {
        std::size_t position = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            Op& op = room_[i];
            if (op.fixedLength == 0 && op.step != Step::Text) return 0;
            if (position + op.fixedLength + op.textLength > text.size()) return 0;
            op.position = static_cast<std::uint8_t>(position);
            position += op.fixedLength;
            std::memcpy(text.data() + position, pattern_.data() + op.textOffset, op.textLength);
            position += op.textLength;
        }
        return position;
    }

private:
    // The items from `i` to `end` (a sub-pattern ends before the pattern does).
    void Range(std::size_t end, std::size_t i) {
        while (i < end && !full_) {
            const char c = pattern_[i];
            switch (kPatternChars[static_cast<unsigned char>(c)]) {
                case PatternChar::Plain: {
                    std::size_t j = i + 1;
                    while (j < end && kPatternChars[static_cast<unsigned char>(pattern_[j])] == PatternChar::Plain) ++j;
                    Text(i, j - i);
                    i = j;
                    break;
                }
                case PatternChar::Field: {
                    std::size_t j = i + 1;
                    while (j < end && pattern_[j] == c) ++j;
                    RepeatedField(c, j - i);
                    i = j;
                    break;
                }
                case PatternChar::Special: i = Other(end, i); break;
            }
        }
    }

    // A field letter repeated `len` times.
    void RepeatedField(char c, std::size_t len) {
        const int two = len >= 2 ? 2 : 1;
        const int upToFour = static_cast<int>(std::min<std::size_t>(len, 4));
        switch (c) {
            case 'g': Field(Step::Era, 0); return;
            case 'h': Field(Step::Hour12, two); return;
            case 'H': Field(Step::Hour, two); return;
            case 'm': Field(Step::Minute, two); return;
            case 's': Field(Step::Second, two); return;
            case 'f':
            case 'F':
                if (len > 7) Fail(kInvalidString);
                Field(c == 'f' ? Step::Fraction : Step::TrimmedFraction, static_cast<int>(len));
                return;
            case 't': Field(Step::AmPm, two); return;
            case 'd':
                Field(upToFour <= 2 ? Step::Day : upToFour == 3 ? Step::DayAbbreviation : Step::DayName, two);
                return;
            case 'M':
                Field(upToFour <= 2 ? Step::Month : upToFour == 3 ? Step::MonthAbbreviation : Step::MonthName, two);
                return;
            case 'y':
                if (len <= 2) Field(Step::ShortYear, two);
                else Field(Step::Year, static_cast<int>(std::min<std::size_t>(len, 64)));
                return;
            case 'z': Field(Step::Offset, static_cast<int>(std::min<std::size_t>(len, 3))); return;
            default: return;
        }
    }

    // The item at `i` that begins with a character of its own meaning; returns the index after it.
    std::size_t Other(std::size_t end, std::size_t i) {
        switch (pattern_[i]) {
            case 'K': Field(Step::KindMark, 0); return i + 1;
            case '\'':
            case '"': return Quoted(end, i);
            case '%': {
                // "%c": the single custom specifier c.
                if (i + 1 >= end || pattern_[i + 1] == '%') Fail(kInvalidString);
                const std::size_t n = CodePointLength(pattern_.substr(0, end), i + 1);
                Range(i + 1 + n, i + 1);
                return i + 1 + n;
            }
            default: {  // '\\': the next character as it is
                if (i + 1 >= end) Fail(kInvalidString);
                const std::size_t n = CodePointLength(pattern_.substr(0, end), i + 1);
                Text(i + 1, n);
                return i + 1 + n;
            }
        }
    }

    // Quoted text from the quote at `i`: its characters, "\" escaping the next one. Returns the index
    // after the closing quote.
    std::size_t Quoted(std::size_t end, std::size_t i) {
        const char quote = pattern_[i];
        const std::string_view f = pattern_.substr(0, end);
        std::size_t j = i + 1;
        for (;;) {
            if (j >= end) Fail(kBadQuote);
            if (f[j] == quote) return j + 1;
            if (f[j] == '\\' && ++j >= end) Fail(kInvalidString);
            const std::size_t n = CodePointLength(f, j);
            Text(j, n);
            j += n;
        }
    }

    void Field(Step step, int width) {
        if (!Add()) return;
        room_[count_ - 1].step = step;
        room_[count_ - 1].width = static_cast<std::uint8_t>(width);
        room_[count_ - 1].fixedLength = FixedFieldLength(step, width);
        maxLength_ += FieldLength(step, width);
        switch (step) {
            case Step::Year:
            case Step::ShortYear:
            case Step::Month:
            case Step::MonthAbbreviation:
            case Step::MonthName:
            case Step::Day: date_ = true; break;
            case Step::Hour:
            case Step::Hour12:
            case Step::Minute:
            case Step::Second:
            case Step::Fraction:
            case Step::TrimmedFraction:
            case Step::AmPm: clock_ = true; break;
            default: break;
        }
    }

    // Literal text: joined to the text of the last step where it goes on from it.
    void Text(std::size_t offset, std::size_t length) {
        while (length > 0) {
            Op* last = count_ > 0 ? &room_[count_ - 1] : nullptr;
            if (last == nullptr || (last->textLength > 0 && last->textOffset + last->textLength != offset) ||
                last->textLength == UINT16_MAX) {
                if (!Add()) return;
                last = &room_[count_ - 1];
            }
            if (last->textLength == 0) last->textOffset = static_cast<std::uint32_t>(offset);
            const std::size_t n = std::min<std::size_t>(length, UINT16_MAX - last->textLength);
            last->textLength = static_cast<std::uint16_t>(last->textLength + n);
            maxLength_ += n;
            offset += n;
            length -= n;
        }
    }

    bool Add() {
        if (count_ == room_.size()) {
            full_ = true;
            return false;
        }
        room_[count_++] = Op{};
        return true;
    }

    std::string_view pattern_;
    std::span<Op> room_;
    std::size_t count_ = 0;
    std::size_t maxLength_ = 0;
    bool date_ = false;
    bool clock_ = false;
    bool full_ = false;
};

// ---------------------------------------------------------------------------------------------
// The plans kept per thread

// Patterns up to this length, compiled into up to this many steps, are kept.
constexpr std::size_t kKeptPatternLength = 64;
constexpr std::size_t kKeptSteps = 32;
constexpr std::size_t kKeptPlans = 4;
// A kept plan of fixed layout writing text up to this length keeps its text (see AppendRounded).
constexpr std::size_t kKeptTextLength = 64;

// Whether the `n` bytes (at most kKeptPatternLength) at `a` and `b` are the same, compared a word at a
// time, the last word ending at the last byte.
bool SameBytes(const char* a, const char* b, std::size_t n) {
    const auto load64 = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load64(a + i) != load64(b + i)) return false;
        return load64(a + n - 8) == load64(b + n - 8);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

struct KeptPlan {
    std::uint8_t patternLength = 0;  // 0: an empty slot (every pattern looked up has a byte or more)
    std::uint8_t count = 0;
    std::uint16_t maxLength = 0;
    bool date = false;
    bool clock = false;
    std::uint8_t fixedLength = 0;  // a plan of fixed layout: the length of `text`; else 0
    char pattern[kKeptPatternLength];
    char text[kKeptTextLength];  // a plan of fixed layout: its text with the literal parts in place
    Op ops[kKeptSteps];

    Plan Get() const { return {std::span<const Op>(ops, count), maxLength, date, clock}; }
};

struct KeptPlans {
    KeptPlan slots[kKeptPlans];
    std::uint8_t next = 0;  // the slot a new plan takes, in turn
};

constinit thread_local KeptPlans t_keptPlans{};

const KeptPlan* FindKept(std::string_view pattern) {
    for (const KeptPlan& kept : t_keptPlans.slots)
        if (kept.patternLength == pattern.size() && SameBytes(kept.pattern, pattern.data(), pattern.size()))
            return &kept;
    return nullptr;
}

// Compiles `pattern` and runs it; a short pattern's plan is kept for the next value.
[[gnu::noinline]] void CompileAndRun(std::string& out, const DateTime& value, std::string_view pattern) {
    std::array<Op, kKeptSteps> room;
    PlanBuilder builder(pattern, room);
    if (builder.Build()) {
        const Plan plan = builder.Result();
        if (pattern.size() <= kKeptPatternLength && plan.maxLength <= UINT16_MAX) {
            KeptPlan& kept = t_keptPlans.slots[t_keptPlans.next];
            t_keptPlans.next = static_cast<std::uint8_t>((t_keptPlans.next + 1) % kKeptPlans);
            kept.patternLength = static_cast<std::uint8_t>(pattern.size());
            kept.count = static_cast<std::uint8_t>(plan.ops.size());
            kept.maxLength = static_cast<std::uint16_t>(plan.maxLength);
            kept.date = plan.date;
            kept.clock = plan.clock;
            kept.fixedLength = static_cast<std::uint8_t>(builder.FixLayout(kept.text));
            std::memcpy(kept.pattern, pattern.data(), pattern.size());
            std::copy(plan.ops.begin(), plan.ops.end(), kept.ops);
        }
        Run(out, value, pattern, plan);
        return;
    }
    std::vector<Op> ops(pattern.size());
    PlanBuilder large(pattern, ops);
    large.Build();
    Run(out, value, pattern, large.Result());
}

// ---------------------------------------------------------------------------------------------
// The standard formats and the entry point

// The pattern of a one-letter standard format; "U" also turns `value` into universal time.
std::string_view StandardPattern(char letter, DateTime& value) {
    switch (letter) {
        case 'd': return "MM/dd/yyyy";
        case 'D': return "dddd, dd MMMM yyyy";
        case 'f': return "dddd, dd MMMM yyyy HH:mm";
        case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g': return "MM/dd/yyyy HH:mm";
        case 'G': return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M': return "MMMM dd";
        case 'o':
        case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r':
        case 'R': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't': return "HH:mm";
        case 'T': return "HH:mm:ss";
        case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'U': value = value.ToUniversalTime(); return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'y':
        case 'Y': return "yyyy MMMM";
        default: Fail(kInvalidString);
    }
}

}  // namespace

void AppendDate(std::string& out, DateTime value, std::string_view spec) {
    std::string_view pattern = spec;
    if (spec.empty()) pattern = "MM/dd/yyyy HH:mm:ss";
    else if (spec.size() == 1) pattern = StandardPattern(spec[0], value);
    if (const KeptPlan* kept = FindKept(pattern)) [[likely]] {
        if (kept->fixedLength != 0) RunFixed(out, value, kept->Get(), kept->text, kept->fixedLength);
        else Run(out, value, pattern, kept->Get());
        return;
    }
    CompileAndRun(out, value, pattern);
}

}  // namespace liftoff::host::format
