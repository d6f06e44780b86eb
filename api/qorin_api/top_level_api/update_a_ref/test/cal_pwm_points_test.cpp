#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <string>

namespace cal_pwm_points_test {

// "CalMethod/IntRef" and "BaseCal/IntRef" as separate nodes of one document.
class CalPwmPoints_Test : public ::testing::Test {
protected:
    void load(const char* method, const char* baseCal)
    {
        ASSERT_TRUE(doc.load_string((std::string("<E><M>") + method + "</M><B>" + baseCal + "</B></E>").c_str()));
    }
    CalPointMap read()
    {
        CalPointMap points;
        EXPECT_EQ(readCalPoints(doc.child("E").child("M"), doc.child("E").child("B"), points), 0);
        return points;
    }
    pugi::xml_document doc;
};

TEST_F(CalPwmPoints_Test, PairsByElementNameAndSkipsWhatDoesNotRead)
{
    load("<ID1>2.5</ID1><ID0>1</ID0><ID2>x</ID2><ID3>4</ID3><Other>7</Other><ID4>5</ID4><ID5>1</ID5>",
         "<ID0>1000</ID0><ID1>2500</ID1><ID2>3000</ID2><ID4>4000</ID4><ID5>9</ID5><Other>1</Other>");
    // ID2's voltage does not read, ID3 has no partner, ID5 repeats 1 V: the first word stays.
    EXPECT_EQ(read(), (CalPointMap {{1.0F, 1000}, {2.5F, 2500}, {5.0F, 4000}}));
}

TEST_F(CalPwmPoints_Test, WordsOnTheLineThroughTheNeighbours)
{
    const CalPointMap rising {{1.0F, 1000}, {2.0F, 3000}, {4.0F, 4000}};
    const struct {
        float voltage;
        uint32_t word;
    } cases[] = {
        {2.0F, 3000},  // a listed voltage: its own word
        {1.5F, 2000},  // between the first two
        {3.0F, 3500},  // between the last two
        {0.5F, 0},     // below the first key: along the first two points
        {5.0F, 4500},  // above the last key: along the last two points
        {1.25F, 1500}, // 1000 + 0.25 * 2000
    };
    for (const auto& c : cases) {
        const CalPwm pwm = interpolateCalPwm(rising, c.voltage);
        EXPECT_TRUE(pwm.ok) << c.voltage;
        EXPECT_EQ(pwm.code, c.word) << c.voltage;
    }
    const CalPointMap falling {{0.0F, 800}, {1.0F, 200}};
    EXPECT_EQ(interpolateCalPwm(falling, 0.5F).code, 500U) << "a falling pair interpolates between its words";
    EXPECT_EQ(interpolateCalPwm(falling, 2.0F).code, static_cast<uint32_t>(-400)) << "a negative word keeps its pattern";
}

TEST_F(CalPwmPoints_Test, HalvesRoundAwayFromZeroAndTooFewPointsGiveNothing)
{
    EXPECT_EQ(interpolateCalPwm({{0.0F, 0}, {1.0F, 1}}, 0.5F).code, 1U);
    EXPECT_EQ(interpolateCalPwm({{0.0F, 0}, {1.0F, 3}}, -0.5F).code, static_cast<uint32_t>(-2));
    EXPECT_FALSE(interpolateCalPwm({{1.0F, 100}}, 1.0F).ok) << "one point is no line";
    EXPECT_FALSE(interpolateCalPwm({}, 1.0F).ok);
    EXPECT_FALSE(interpolateCalPwm({{0.0F, 0}, {1.0F, 1}}, NAN).ok);
}

} // namespace cal_pwm_points_test
