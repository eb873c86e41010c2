/*
 * Checks how Envelope turns time-sorted keys into a curve, and how edits keep those keys in order.
 * Two table-driven suites insert each case's keys into a fresh Envelope and compare evaluate at
 * one time with a value worked out by hand. One suite uses ordinary magnitudes, the other
 * magnitudes near the limit of a double. The plain tests after them compare a far curve with a
 * near one, then check the indices returned by set, find and moveKey.
 */
#include "simhost/scene/envelope.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace simhost {
namespace {

// The shape acts on the segment that ends at the key, so the default on a first key has no effect:
// RAMP starts with a Tcb key and is still linear from 1 to 2.
Key key(double time, double value, KeyShape shape = KeyShape::Tcb, double tension = 0) {
  Key k;
  k.time = time;
  k.value = value;
  k.shape = shape;
  k.tension = tension;
  return k;
}

struct EvaluateCase {
  const char *what;
  std::vector<Key> keys;
  double time;
  double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EvaluateCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const EvaluateCase &c, std::ostream *out) { *out << c.what; }

class EnvelopeEvaluate : public testing::TestWithParam<EvaluateCase> {};

TEST_P(EnvelopeEvaluate, GivesTheCurveValue) {
  const EvaluateCase &c = GetParam();
  Envelope envelope;
  for (const Key &k : c.keys) envelope.insert(k);
  EXPECT_NEAR(envelope.evaluate(c.time), c.expected, 1e-12) << c.what;
}

const std::vector<Key> RAMP = {key(1, 2), key(2, 4, KeyShape::Linear)};
const std::vector<Key> PEAK = {key(0, 0), key(1, 1), key(2, 0)};

// Halfway along a TCB segment the curve is the mean of the end values plus an eighth of the start
// tangent minus the end tangent, with tangents scaled to the segment. PEAK at 0.5 has tangents 1
// and 0, so 0.5 + 0.125 = 0.625. Full tension also makes the middle tangent 0 and gives 0.625,
// where the same collinear keys without tension would give 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeEvaluate,
    testing::Values(
        EvaluateCase{"no keys", {}, 3, 0}, EvaluateCase{"one key, before", {key(1, 5)}, 0, 5},
        EvaluateCase{"one key, after", {key(1, 5)}, 9, 5},
        EvaluateCase{"before the first key", RAMP, 0.5, 2},
        EvaluateCase{"after the last key", RAMP, 7, 4},
        EvaluateCase{"at the first key", RAMP, 1, 2}, EvaluateCase{"at the last key", RAMP, 2, 4},
        EvaluateCase{"linear midpoint", RAMP, 1.5, 3},
        EvaluateCase{"linear quarter", RAMP, 1.25, 2.5},
        EvaluateCase{
            "stepped holds the earlier value", {key(0, 1), key(1, 5, KeyShape::Stepped)}, 0.99, 1},
        EvaluateCase{
            "stepped takes the key at its time", {key(0, 1), key(1, 5, KeyShape::Stepped)}, 1, 5},
        EvaluateCase{"TCB at a middle key", PEAK, 1, 1},
        EvaluateCase{"TCB overshoots linear towards a peak", PEAK, 0.5, 0.625},
        EvaluateCase{"TCB is symmetric about a peak", PEAK, 1.5, 0.625},
        EvaluateCase{"TCB through collinear keys is linear",
                     {key(0, 0), key(1, 2), key(4, 8), key(5, 10)},
                     2.5,
                     5},
        EvaluateCase{
            "TCB end segment through collinear keys", {key(0, 0), key(1, 2), key(4, 8)}, 0.25, 0.5},
        // Tangent at (1, 1): (0.5 * 1 + 0.5 * 0) scaled by 2 * 2 / 3 for the
        // longer outgoing segment; the end key's one-sided tangent is 0.
        EvaluateCase{"TCB tangent scaled for unequal spacing",
                     {key(0, 0), key(1, 1), key(3, 1)},
                     2,
                     1 + 1.0 / 12},
        EvaluateCase{"full tension flattens the tangent",
                     {key(0, 0), key(1, 1, KeyShape::Tcb, 1), key(2, 2)},
                     0.5,
                     0.625},
        EvaluateCase{"shape belongs to the segment's end key",
                     {key(0, 0), key(1, 4, KeyShape::Linear), key(2, 0, KeyShape::Stepped)},
                     0.5,
                     2}));

// Keys so far apart that the differences of their values or times overflow
// a double: the curve is the one of near keys scaled, finite, and between
// the keys where a line runs between them.
class EnvelopeFarKeys : public testing::TestWithParam<EvaluateCase> {};

TEST_P(EnvelopeFarKeys, GiveTheCurveValue) {
  const EvaluateCase &c = GetParam();
  Envelope envelope;
  for (const Key &k : c.keys) envelope.insert(k);
  const double value = envelope.evaluate(c.time);
  EXPECT_TRUE(std::isfinite(value)) << value;
  // The tolerance grows with the expected value, since 1e-12 is far below the spacing of doubles
  // near 1e307. The floor of 1.0 keeps it above zero when 0 is expected.
  EXPECT_NEAR(value, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)));
}

// 1e308 minus -1e308 is 2e308, above the largest double of about 1.8e308, so a plain difference
// would become infinite. Two TCB keys alone form a straight line: a quarter of the way is -1e308 +
// 0.25 * 2e308 = -5e307.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeFarKeys,
    testing::Values(
        EvaluateCase{
            "values -1e308 and 1e308, TCB, between them", {key(0, -1e308), key(1, 1e308)}, 0.5, 0},
        EvaluateCase{"values -1e308 and 1e308, TCB, a quarter of the way",
                     {key(0, -1e308), key(1, 1e308)},
                     0.25,
                     -5e307},
        EvaluateCase{"values -1e308 and 1e308, linear, three quarters of the way",
                     {key(0, -1e308), key(1, 1e308, KeyShape::Linear)},
                     0.75,
                     5e307},
        EvaluateCase{"times -1e308 and 1e308, between them",
                     {key(-1e308, 0), key(1e308, 10, KeyShape::Linear)},
                     0,
                     5},
        EvaluateCase{"times and values -1e308 and 1e308, a quarter of the way",
                     {key(-1e308, -1e308), key(1e308, 1e308)},
                     -5e307,
                     -5e307},
        EvaluateCase{
            "the largest doubles, between them", {key(0, -DBL_MAX), key(1, DBL_MAX)}, 0.5, 0}));

// Far keys shaped as near ones give the near curve scaled by as much: a
// spline is linear in its values and does not change with its time scale.
TEST(Envelope, FarKeysGiveTheNearCurveScaled) {
  Envelope near, far;
  const double values[] = {-1, 1, -1, 0.5};
  for (int i = 0; i < 4; ++i) {
    near.insert(key(i - 1.5, values[i]));
    // Times run from -9e307 to 9e307, so the whole span overflows as well as the step from -1e308
    // to 1e308 in value.
    far.insert(key((i - 1.5) * 1e307 * 6, values[i] * 1e308));
  }
  // The step 0.125 is exact in binary, so the loop meets every key time and ends exactly on 1.5.
  for (double s = -1.5; s <= 1.5; s += 0.125) {
    const double expected = near.evaluate(s) * 1e308;
    // The fixed 1e296 covers samples where the curve is near zero and a relative tolerance would
    // vanish.
    EXPECT_NEAR(far.evaluate(s * 1e307 * 6), expected, 1e-9 * std::fabs(expected) + 1e296)
        << "at " << s;
  }
}

TEST(Envelope, SetKeepsKeysSortedAndReplacesAtAnEqualTime) {
  Envelope envelope;
  EXPECT_EQ(envelope.set(2, 20), 0);
  // The earlier key goes in front, moving the key at time 2 to index 1, where the last set finds
  // and replaces it.
  EXPECT_EQ(envelope.set(1, 10), 0);
  EXPECT_EQ(envelope.set(3, 30), 2);
  EXPECT_EQ(envelope.set(2, 25), 1);
  ASSERT_EQ(envelope.keys().size(), 3u);
  EXPECT_EQ(envelope.keys()[0].time, 1);
  EXPECT_EQ(envelope.keys()[1].value, 25);
  EXPECT_EQ(envelope.keys()[2].time, 3);
}

TEST(Envelope, FindMatchesOnlyExactTimes) {
  Envelope envelope;
  envelope.set(1, 10);
  envelope.set(2, 20);
  EXPECT_EQ(envelope.find(2), 1);
  EXPECT_EQ(envelope.find(1.5), -1);
  EXPECT_EQ(envelope.find(2.000001), -1);
  EXPECT_EQ(Envelope().find(0), -1);
}

TEST(Envelope, MoveKeyReordersAndReplacesAKeyAtTheTarget) {
  Envelope envelope;
  envelope.set(1, 10);
  envelope.set(2, 20);
  envelope.set(3, 30);
  // The returned index is the one after sorting: moving time 1 to 2.5 passes the key at 2.
  EXPECT_EQ(envelope.moveKey(0, 2.5), 1);
  EXPECT_EQ(envelope.keys()[1].value, 10);
  // The moved key wins over the one already at time 3, so 10 remains, 30 is gone and two keys are
  // left.
  EXPECT_EQ(envelope.moveKey(1, 3), 1);
  ASSERT_EQ(envelope.keys().size(), 2u);
  EXPECT_EQ(envelope.keys()[1].value, 10);
}

}  // namespace
}  // namespace simhost
