/*
 * Runs a left-to-right calculator without operator precedence: an operator or Enter first carries
 * out the operator still pending, then takes its place. Key turns one key into new state and an
 * Effect telling the field what to display, with CalculatorText formatting the accumulator. The
 * state lasts between calls, so keys must arrive in the order typed; Clear resets it.
 */
#include "model/pocket_calculator.h"

#include <array>
#include <charconv>

#include "model/value_codec.h"

namespace trovana {

namespace {

bool IsOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

float Operand(std::string_view field) {
    return static_cast<float>(ReadDecimalText(field));
}

}  // namespace

std::string CalculatorText(float value) {
    // Independent of the locale's decimal point; large enough for any float in fixed notation.
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                      std::chars_format::fixed, 2);
    std::string text = error == std::errc() ? std::string(buffer.data(), end) : std::string();
    // Two decimals follow the point, so at most two zeros and the point go: "100.00" ends as
    // "100", keeping its own zeros.
    if (!text.empty() && text.back() == '0') {
        text.pop_back();
        if (!text.empty() && text.back() == '0') {
            text.pop_back();
            if (!text.empty() && text.back() == '.') text.pop_back();
        }
    }
    return text;
}

PocketCalculator::Effect PocketCalculator::Key(char key, std::string_view field) {
    Effect effect;
    if (key == kCalculatorEnter || IsOperator(key)) {
        if (pending_ == 0) {
            accumulator_ = Operand(field);
            effect.kind = Effect::Kind::Keep;
        } else if (IsOperator(lastKey_)) {
            // A second operator in a row only replaces the pending one: 5 + * 3 Enter gives 15.
            effect.kind = Effect::Kind::Keep;
        } else {
            const float operand = Operand(field);
            switch (pending_) {
                case '+':
                    accumulator_ += operand;
                    break;
                case '-':
                    accumulator_ -= operand;
                    break;
                case '*':
                    accumulator_ *= operand;
                    break;
                case '/':
                    accumulator_ /= operand;
                    break;
                // Enter is pending after a result and changes nothing, so 12 + 5 Enter * 2 Enter
                // gives 34.
                default:
                    break;
            }
            effect.kind = Effect::Kind::Show;
            effect.text = CalculatorText(accumulator_);
            effect.selectAll = key == kCalculatorEnter;
        }
        pending_ = key;
        lastKey_ = key;
        return effect;
    }
    if (key >= '0' && key <= '9') {
        if (lastKey_ == kCalculatorEnter) {
            accumulator_ = 0;
            pending_ = 0;
        }
        // Must be worked out before lastKey_ takes the digit, or no digit would ever start a new
        // operand.
        const bool fresh = IsOperator(lastKey_) || lastKey_ == kCalculatorEnter;
        lastKey_ = key;
        if (fresh) {
            effect.kind = Effect::Kind::StartWithDigit;
            effect.text = std::string(1, key);
        }
    }
    return effect;
}

void PocketCalculator::Clear() {
    accumulator_ = 0;
    lastKey_ = 0;
    pending_ = 0;
}

}  // namespace trovana
