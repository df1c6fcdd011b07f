// Custom numeric patterns: "0" and "#" digit placeholders, ".", "," (grouping, or division by 1000
// right before the decimal point), "%", "‰", "E+0" exponents, quoted text, "\" escapes and up to three
// sections (positive; negative; zero).
#include <algorithm>
#include <climits>

#include "host/core/FormatDigits.h"

namespace liftoff::host::format {

namespace {

constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // U+2030

bool IsPerMilleAt(std::string_view f, std::size_t i) { return f.substr(i, kPerMille.size()) == kPerMille; }

// Index just past the quoted text that starts after the quote at `i - 1` (or the end of `f`).
std::size_t SkipQuoted(std::string_view f, std::size_t i, char quote) {
    while (i < f.size() && f[i++] != quote) {}
    return i;
}

// Start of section `which` (1 negative, 2 zero); 0, the first section, when it is missing or empty.
std::size_t FindSection(std::string_view f, int which) {
    if (which == 0) return 0;
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i++];
        if (c == '\'' || c == '"') {
            i = SkipQuoted(f, i, c);
        } else if (c == '\\') {
            if (i < f.size()) ++i;
        } else if (c == ';') {
            if (--which != 0) continue;
            if (i < f.size() && f[i] != ';') return i;
            return 0;
        }
    }
    return 0;
}

// What one section asks for, found by a first pass over it.
struct Section {
    std::size_t start = 0;
    int digitCount = 0;        // placeholders
    int decimalPos = -1;       // placeholders before the decimal point
    int firstDigit = INT_MAX;  // placeholders before the first '0'
    int lastDigit = 0;         // placeholders up to the last '0'
    int thousandPos = -1;
    int thousandCount = 0;
    int scaleAdjust = 0;  // powers of ten: +2 per '%', +3 per '‰', -3 per dividing ','
    bool scientific = false;
    bool thousandSeps = false;
};

// A comma between digit placeholders groups; commas right before the decimal point divide by 1000 each.
void ScanComma(Section& s) {
    if (s.digitCount == 0 || s.decimalPos >= 0) return;
    if (s.thousandPos >= 0) {
        if (s.thousandPos == s.digitCount) {
            ++s.thousandCount;
            return;
        }
        s.thousandSeps = true;
    }
    s.thousandPos = s.digitCount;
    s.thousandCount = 1;
}

// "E0", "E+0", "E-0" (any number of zeros) make the section scientific; `i` is just past the 'E'.
std::size_t ScanExponent(Section& s, std::string_view f, std::size_t i) {
    if ((i < f.size() && f[i] == '0') || (i + 1 < f.size() && (f[i] == '+' || f[i] == '-') && f[i + 1] == '0')) {
        while (++i < f.size() && f[i] == '0') {}
        s.scientific = true;
    }
    return i;
}

Section ScanSection(std::string_view f, std::size_t start) {
    Section s;
    s.start = start;
    std::size_t i = start;
    while (i < f.size() && f[i] != ';') {
        const char c = f[i++];
        switch (c) {
            case '#': ++s.digitCount; break;
            case '0':
                if (s.firstDigit == INT_MAX) s.firstDigit = s.digitCount;
                s.lastDigit = ++s.digitCount;
                break;
            case '.':
                if (s.decimalPos < 0) s.decimalPos = s.digitCount;
                break;
            case ',': ScanComma(s); break;
            case '%': s.scaleAdjust += 2; break;
            case '\'':
            case '"': i = SkipQuoted(f, i, c); break;
            case '\\':
                if (i < f.size()) ++i;
                break;
            case 'E':
            case 'e': i = ScanExponent(s, f, i); break;
            default:
                if (IsPerMilleAt(f, i - 1)) {
                    s.scaleAdjust += 3;
                    i += kPerMille.size() - 1;
                }
                break;
        }
    }
    if (s.decimalPos < 0) s.decimalPos = s.digitCount;
    if (s.thousandPos >= 0) {
        if (s.thousandPos == s.decimalPos) s.scaleAdjust -= s.thousandCount * 3;
        else s.thousandSeps = true;
    }
    return s;
}

// Picks the section for `num` (negative, zero or the first) and rounds `num` to what it shows; a
// value that rounds to zero takes the zero section when there is one.
Section ChooseSection(Digits& num, std::string_view f) {
    Section s = ScanSection(f, FindSection(f, num.count == 0 ? 2 : num.negative ? 1 : 0));
    if (num.count == 0) {
        if (!num.floating) num.negative = false;
        num.scale = 0;
        return s;
    }
    num.scale += s.scaleAdjust;
    RoundDigits(num, s.scientific ? s.digitCount : num.scale + s.digitCount - s.decimalPos);
    if (num.count == 0) {
        const std::size_t zero = FindSection(f, 2);
        if (zero != s.start) return ScanSection(f, zero);
    }
    return s;
}

// The second pass: writes the section, placeholder by placeholder.
class SectionWriter {
public:
    SectionWriter(std::string& out, const Digits& num, std::string_view f, const Section& s)
        : out_(out),
          num_(num),
          f_(f),
          s_(s) {
        firstDigit_ = s.firstDigit < s.decimalPos ? s.decimalPos - s.firstDigit : 0;
        lastDigit_ = s.lastDigit > s.decimalPos ? s.decimalPos - s.lastDigit : 0;
        scientific_ = s.scientific;
        if (scientific_) {
            digPos_ = s.decimalPos;
        } else {
            digPos_ = std::max(num.scale, s.decimalPos);
            adjust_ = num.scale - s.decimalPos;
        }
    }

    void Write() {
        // Only the first section shows a minus sign; a value below 1 gets it once its text is known.
        const std::size_t begin = out_.size();
        bool signPending = false;
        if (num_.negative && s_.start == 0) {
            if (num_.scale != 0) out_ += '-';
            else signPending = true;
        }
        std::size_t i = s_.start;
        while (i < f_.size() && f_[i] != ';') i = WriteAt(i);
        if (signPending && out_.size() > begin) out_.insert(begin, 1, '-');
    }

private:
    // Writes what the pattern character at `i` stands for; returns the index after it.
    std::size_t WriteAt(std::size_t i) {
        const char c = f_[i++];
        if (adjust_ > 0 && (c == '#' || c == '0' || c == '.')) WriteSurplusDigits();
        switch (c) {
            case '#':
            case '0': WritePlaceholder(); return i;
            case '.': WriteDecimalPoint(); return i;
            case '%': out_ += '%'; return i;
            case ',': return i;
            case '\'':
            case '"': return WriteQuoted(i, c);
            case '\\': return WriteEscaped(i);
            case 'E':
            case 'e': return WriteExponent(i, c);
            default:
                if (IsPerMilleAt(f_, i - 1)) {
                    out_ += kPerMille;
                    return i + kPerMille.size() - 1;
                }
                out_ += c;
                return i;
        }
    }

    void EmitDigit(char ch) {
        out_ += ch;
        if (s_.thousandSeps && digPos_ > 1 && (digPos_ - 1) % 3 == 0) out_ += ',';
    }

    char NextDigit() { return idx_ < num_.count ? num_.d[idx_++] : '0'; }

    // The integer digits that have no placeholder of their own go before the first one.
    void WriteSurplusDigits() {
        while (adjust_ > 0) {
            EmitDigit(NextDigit());
            --digPos_;
            --adjust_;
        }
    }

    void WritePlaceholder() {
        char ch = 0;
        if (adjust_ < 0) {
            ++adjust_;
            ch = digPos_ <= firstDigit_ ? '0' : '\0';
        } else {
            ch = idx_ < num_.count ? num_.d[idx_++] : digPos_ > lastDigit_ ? '0' : '\0';
        }
        if (ch != 0) EmitDigit(ch);
        --digPos_;
    }

    void WriteDecimalPoint() {
        if (digPos_ != 0 || decimalWritten_) return;
        if (lastDigit_ < 0 || (s_.decimalPos < s_.digitCount && idx_ < num_.count)) {
            out_ += '.';
            decimalWritten_ = true;
        }
    }

    std::size_t WriteQuoted(std::size_t i, char quote) {
        while (i < f_.size() && f_[i] != quote) out_ += f_[i++];
        return i < f_.size() ? i + 1 : i;
    }

    std::size_t WriteEscaped(std::size_t i) {
        if (i >= f_.size()) return i;
        const std::size_t n = CodePointLength(f_, i);
        out_.append(f_.substr(i, n));
        return i + n;
    }

    // `i` is just past the 'E'. Only the first exponent of a scientific section is one; the rest is text.
    std::size_t WriteExponent(std::size_t i, char c) {
        if (!scientific_) {
            out_ += c;
            if (i < f_.size() && (f_[i] == '+' || f_[i] == '-')) out_ += f_[i++];
            while (i < f_.size() && f_[i] == '0') out_ += f_[i++];
            return i;
        }
        bool positiveSign = false;
        int zeros = 0;
        if (i < f_.size() && f_[i] == '0') {
            ++zeros;
        } else if (i + 1 < f_.size() && f_[i] == '+' && f_[i + 1] == '0') {
            positiveSign = true;
        } else if (!(i + 1 < f_.size() && f_[i] == '-' && f_[i + 1] == '0')) {
            out_ += c;
            return i;
        }
        while (++i < f_.size() && f_[i] == '0') ++zeros;
        AppendExponent(out_, num_.count == 0 ? 0 : num_.scale - s_.decimalPos, c, std::min(zeros, 10), positiveSign);
        scientific_ = false;
        return i;
    }

    std::string& out_;
    const Digits& num_;
    std::string_view f_;
    const Section& s_;
    int firstDigit_ = 0;  // mandatory integer digits
    int lastDigit_ = 0;   // minus the mandatory fraction digits
    int digPos_ = 0;      // position of the next placeholder: > 0 integer digits, <= 0 fraction digits
    int adjust_ = 0;      // integer digits beyond the placeholders (> 0) or placeholders without digit (< 0)
    int idx_ = 0;
    bool scientific_ = false;
    bool decimalWritten_ = false;
};

}  // namespace

void AppendCustomNumber(std::string& out, Digits& num, std::string_view pattern) {
    const Section section = ChooseSection(num, pattern);
    SectionWriter(out, num, pattern, section).Write();
}

}  // namespace liftoff::host::format
