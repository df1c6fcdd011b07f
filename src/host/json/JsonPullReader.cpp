// The pull reader's scans of a whole value: strings, literals, numbers, and skipping any value.
#include "host/json/JsonPullReader.h"

namespace liftoff::host {

// The rest of a string after its opening quote, decoded into `out` (when given).
bool JsonPullReader::ScanString(std::string* out) {
    const char* const start = p_;
    const json_scan::StringScan s = json_scan::ScanString(p_, end_, out);
    if (s.problem != json_scan::Problem::None) return Fail();
    if (out != nullptr && !s.decoded) {
        const auto n = static_cast<std::size_t>(p_ - 1 - start);
        // A new string gets exactly its size; a reused one keeps its buffer.
        if (n > out->capacity()) *out = std::string(start, n);
        else out->assign(start, n);
    }
    return true;
}

bool JsonPullReader::ScanLiteral() {
    for (std::string_view word : {"true", "false", "null"}) {
        if (std::string_view(p_, static_cast<std::size_t>(end_ - p_)).substr(0, word.size()) == word) {
            p_ += word.size();
            return true;
        }
    }
    return Fail();
}

bool JsonPullReader::ScanNumber(Number* out) {
    const char* const start = p_;
    const json_scan::NumberScan n = json_scan::ScanNumber(p_, end_);
    if (n.problem != json_scan::Problem::None) return Fail();
    Number read;
    if (n.integer && n.fits && !n.negative) {
        read.value = n.magnitude;
    } else if (n.integer && n.fits && n.magnitude <= std::uint64_t{1} << 63) {
        read.form = Number::Form::Negative;
    } else {
        double d = 0;
        if (json_scan::ToDouble(start, p_, n, d) != json_scan::Problem::None) return Fail();
        read.form = Number::Form::Fraction;
    }
    if (out != nullptr) *out = read;
    return true;
}

void JsonPullReader::SkipValue() {
    const std::size_t base = open_.size();
    do {
        switch (Peek()) {
            case Kind::Object:
                if (EnterObject()) {
                    open_.push_back('}');
                    continue;
                }
                break;
            case Kind::Array:
                if (EnterArray()) {
                    open_.push_back(']');
                    continue;
                }
                break;
            case Kind::String:
                ++p_;
                ScanString(nullptr);
                break;
            case Kind::Number: ScanNumber(nullptr); break;
            case Kind::Literal: ScanLiteral(); break;
            case Kind::Invalid: Fail(); break;
        }
        // The value has ended: so do the containers it was the last value of.
        while (open_.size() > base && !failed_) {
            if (open_.back() == '}' ? NextMember() : NextElement()) break;
            open_.pop_back();
        }
    } while (open_.size() > base && !failed_);
    open_.resize(base);
}

}  // namespace liftoff::host
