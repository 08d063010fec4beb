#pragma once
// The pocket calculator of the layout view: integer operands typed into a field, a 32-bit
// floating-point accumulator, one pending operator; "=" is the Enter code.

#include <cstdint>
#include <string>
#include <string_view>

namespace trovana {

inline constexpr char kCalculatorEnter = 13;

// The field as "%.02f" shows the value, shortened: "3.50" gives "3.5", "2.00" gives "2".
std::string CalculatorText(float value);

class PocketCalculator {
  public:
    // What the field does with a key after the calculator took it.
    struct Effect {
        enum class Kind {
            Ordinary,        // the field takes the character as text input
            Keep,            // the field stays as it is
            Show,            // the field shows `text`, caret at the end
            StartWithDigit,  // the field holds just the typed digit, caret at the end
        };
        Kind kind = Kind::Ordinary;
        std::string text;
        bool selectAll = false;  // after Show on Enter
    };

    // A typed character or a button ("+", "-", "*", "/", Enter); `field` is the field's text.
    Effect Key(char key, std::string_view field);
    // "Del": the field is emptied by its owner.
    void Clear();

    float Accumulator() const { return accumulator_; }

  private:
    float accumulator_ = 0;
    char lastKey_ = 0;
    char pending_ = 0;
};

}  // namespace trovana
