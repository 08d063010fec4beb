// The pocket calculator: operator chains, the shortened result and a new start after "=".
#include "model/pocket_calculator.h"

#include <gtest/gtest.h>

#include <limits>

namespace trovana {
namespace {

// Feeds keys ("=" stands for Enter) to a calculator and a field that types at its end.
std::string Fed(std::string_view keys) {
    PocketCalculator calc;
    std::string field;
    for (const char k : keys) {
        const auto effect = calc.Key(k == '=' ? kCalculatorEnter : k, field);
        switch (effect.kind) {
            case PocketCalculator::Effect::Kind::Ordinary:
                field += k;
                break;
            case PocketCalculator::Effect::Kind::Keep:
                break;
            case PocketCalculator::Effect::Kind::Show:
            case PocketCalculator::Effect::Kind::StartWithDigit:
                field = effect.text;
                break;
        }
    }
    return field;
}

TEST(PocketCalculator, Sequences) {
    struct Case {
        const char* keys;
        const char* shown;
    };
    for (const Case c : {
             Case{"7/2=", "3.5"},
             Case{"7/2=*2=", "7"},  // the fraction carries on
             Case{"4/2=", "2"},     // 2.00 shortened
             Case{"2+*3=", "6"},    // the second operator replaces the first
             Case{"7/2=5", "5"},    // a digit after "=" starts anew
             Case{"7/2=5+1=", "6"},
             Case{"12+30+", "42"},  // a chain shows the running result
             Case{"1.5+1=", "2"},   // operands are integers
             Case{"10*3=", "30"},   // only one final zero of the integer part goes with ".0"
             Case{"1/4=", "0.25"},
             Case{"5-8=", "-3"},
             Case{"100", "100"},
         }) {
        EXPECT_EQ(Fed(c.keys), c.shown) << c.keys;
    }
}

TEST(PocketCalculator, ResultTextsAndEnterSelection) {
    EXPECT_EQ(CalculatorText(3.5f), "3.5");
    EXPECT_EQ(CalculatorText(3.05f), "3.05");
    EXPECT_EQ(CalculatorText(100.0f), "100");
    EXPECT_EQ(CalculatorText(std::numeric_limits<float>::infinity()), "inf");
    // The largest float is written out in full, with no fixed buffer to overflow.
    EXPECT_EQ(CalculatorText(std::numeric_limits<float>::max()).size(), 39u);

    PocketCalculator calc;
    EXPECT_EQ(calc.Key('8', "").kind, PocketCalculator::Effect::Kind::Ordinary);
    EXPECT_EQ(calc.Key('/', "8").kind, PocketCalculator::Effect::Kind::Keep);
    EXPECT_EQ(calc.Key('0', "8").kind, PocketCalculator::Effect::Kind::StartWithDigit);
    const auto plus = calc.Key('+', "0");
    EXPECT_EQ(plus.text, "inf");
    EXPECT_FALSE(plus.selectAll);
    calc.Clear();
    EXPECT_EQ(calc.Accumulator(), 0.0f);
    (void)calc.Key('3', "");
    (void)calc.Key('+', "3");
    (void)calc.Key('3', "3");
    const auto enter = calc.Key(kCalculatorEnter, "3");
    EXPECT_EQ(enter.text, "6");
    EXPECT_TRUE(enter.selectAll);
}

}  // namespace
}  // namespace trovana
