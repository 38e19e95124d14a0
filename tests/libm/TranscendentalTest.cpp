#include <btBulletDynamicsCommon.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/Transcendental.h"

namespace pt::maths {
namespace {

// Distance in floats between a and b (0 when both are NaN).
int64_t UlpsApart(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return 0;
  if (a == b) return 0;
  auto ordered = [](float f) {
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? int64_t(INT32_MIN) - i : int64_t(i);
  };
  return std::llabs(ordered(a) - ordered(b));
}

std::vector<float> Uniform(float lo, float hi, int n, uint32_t seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> d(lo, hi);
  std::vector<float> v(n);
  for (float& f : v) f = d(g);
  return v;
}

// Every finite float is equally likely: tiny, huge and everything between.
std::vector<float> AnyFinite(int n, uint32_t seed) {
  std::mt19937 g(seed);
  std::vector<float> v;
  while (int(v.size()) < n) {
    uint32_t u = g();
    float f;
    std::memcpy(&f, &u, sizeof f);
    if (std::isfinite(f)) v.push_back(f);
  }
  return v;
}

// The double functions give nearly 53 good bits: rounded to float they are the true result to
// well within the one ulp we promise.
TEST(Transcendental, WithinOneUlpOfTheTrueValue) {
  using Fn = float (*)(float);
  using Ref = double (*)(double);
  auto positive = AnyFinite(50000, 3);
  for (float& f : positive) f = std::fabs(f);
  struct Case {
    const char* name;
    Fn fn;
    Ref ref;
    std::vector<float> inputs;
  } cases[] = {
      {"sin", Sin, [](double x) { return std::sin(x); }, Uniform(-100, 100, 50000, 1)},
      {"sin of any float", Sin, [](double x) { return std::sin(x); }, AnyFinite(50000, 2)},
      {"cos", Cos, [](double x) { return std::cos(x); }, Uniform(-100, 100, 50000, 4)},
      {"cos of any float", Cos, [](double x) { return std::cos(x); }, AnyFinite(50000, 5)},
      {"tan", Tan, [](double x) { return std::tan(x); }, Uniform(-10, 10, 50000, 6)},
      {"asin", Asin, [](double x) { return std::asin(x); }, Uniform(-1, 1, 50000, 7)},
      {"acos", Acos, [](double x) { return std::acos(x); }, Uniform(-1, 1, 50000, 8)},
      {"atan", Atan, [](double x) { return std::atan(x); }, AnyFinite(50000, 9)},
      {"exp", Exp, [](double x) { return std::exp(x); }, Uniform(-104, 89, 50000, 10)},
      {"exp2", Exp2, [](double x) { return std::exp2(x); }, Uniform(-150, 128, 50000, 11)},
      {"log", Log, [](double x) { return std::log(x); }, positive},
      {"log2", Log2, [](double x) { return std::log2(x); }, positive},
      {"tanh", Tanh, [](double x) { return std::tanh(x); }, Uniform(-12, 12, 50000, 12)},
  };
  for (const Case& c : cases) {
    int64_t worst = 0;
    float worstAt = 0;
    for (float x : c.inputs) {
      int64_t u = UlpsApart(c.fn(x), float(c.ref(x)));
      if (u > worst) worst = u, worstAt = x;
    }
    EXPECT_LE(worst, 1) << c.name << " at " << std::hexfloat << worstAt;
  }
  auto ys = Uniform(-50, 50, 50000, 13), xs = AnyFinite(50000, 14);
  auto bases = Uniform(0, 20, 50000, 15), powers = Uniform(-25, 25, 50000, 16);
  int64_t atan2Worst = 0, powWorst = 0;
  for (int i = 0; i < 50000; ++i) {
    float y = ys[i], x = i % 2 ? xs[i] : ys[(i + 1) % 50000];
    atan2Worst = std::max(atan2Worst, UlpsApart(Atan2(y, x), float(std::atan2(double(y), x))));
    float b = bases[i], p = powers[i];
    powWorst = std::max(powWorst, UlpsApart(Pow(b, p), float(std::pow(double(b), p))));
  }
  EXPECT_LE(atan2Worst, 1);
  EXPECT_LE(powWorst, 1);
}

// The edges the C standard fixes: signed zeros, infinities, NaN, and pow's many cases, which
// the C library gets exactly right.
TEST(Transcendental, SpecialValuesAsTheCStandardHasThem) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const float values[] = {0.0f, -0.0f, 1,   -1,   2,   -2,     0.5f,  -0.5f,
                          3,    -3,    inf, -inf, nan, 1e-40f, -1e30f};
  auto same = [](float a, float b) {
    return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
  };
  for (float x : values) {
    SCOPED_TRACE(testing::Message() << "x = " << x);
    if (x == 0 || std::isinf(x) || std::isnan(x)) {
      EXPECT_TRUE(same(Sin(x), std::sin(double(x))));
      EXPECT_TRUE(same(Tan(x), std::tan(double(x))));
      EXPECT_TRUE(same(Atan(x), std::atan(double(x))));
      EXPECT_TRUE(same(Tanh(x), std::tanh(double(x))));
      EXPECT_TRUE(same(Log(x), std::log(double(x))));
      EXPECT_TRUE(same(Exp(x), std::exp(double(x))));
    }
    EXPECT_TRUE(same(Asin(x), float(std::asin(double(x)))));
    EXPECT_TRUE(same(Acos(x), float(std::acos(double(x)))));
    for (float y : values) {
      SCOPED_TRACE(testing::Message() << "y = " << y);
      EXPECT_TRUE(same(Pow(x, y), float(std::pow(double(x), double(y)))));
      EXPECT_TRUE(same(Atan2(y, x), float(std::atan2(double(y), double(x)))));
    }
  }
  EXPECT_EQ(Pow(2, 10), 1024.0f);
  EXPECT_EQ(Pow(-2, 3), -8.0f);
  EXPECT_EQ(Exp2(-3), 0.125f);
  EXPECT_EQ(Log2(1024), 10.0f);
  EXPECT_EQ(Exp(200), inf);
  EXPECT_EQ(Exp(-200), 0.0f);
}

// Angles where this machine's C library rounds otherwise than we do, if there are any here: the
// inputs that show whether a caller reached ours or the library's.
std::vector<std::pair<float, float>> PairsWhereTheSystemDiffers(float (*system)(float, float)) {
  std::vector<std::pair<float, float>> pairs;
  auto ys = Uniform(-4, 4, 20000, 21), xs = Uniform(-4, 4, 20000, 22);
  for (int i = 0; i < 20000; ++i) {
    if (!system || system(ys[i], xs[i]) != Atan2(ys[i], xs[i])) pairs.push_back({ys[i], xs[i]});
  }
  return pairs;
}

// Bullet is a library of its own (shared on a desktop, static in the browser); its calls must
// reach our functions too, or the physics would compute other bits on another C library. A hinge's
// angle is atan2f of two entries of the second body's basis, computed inside Bullet's library.
TEST(Transcendental, BulletCallsOurs) {
  auto system = reinterpret_cast<float (*)(float, float)>(dlsym(RTLD_NEXT, "atan2f"));
  auto pairs = PairsWhereTheSystemDiffers(system);
#ifdef __GLIBC__
  // glibc rounds atan2f otherwise for some per cent of inputs; without such inputs the check
  // below could not tell the two apart.
  ASSERT_NE(system, nullptr);
  ASSERT_GT(pairs.size(), 10u);
#endif
  btSphereShape shape(0.5f);
  btRigidBody a(0, nullptr, &shape), b(0, nullptr, &shape);
  btTransform identity = btTransform::getIdentity();
  btHingeConstraint hinge(a, b, identity, identity);
  for (auto [y, x] : pairs) {
    btTransform t = identity;
    t.getBasis().setValue(1, y, 0, 0, x, 0, 0, 0, 1);
    ASSERT_EQ(hinge.getHingeAngle(identity, t), Atan2(y, x)) << std::hexfloat << y << ", " << x;
  }
}

// Our own code reaches them through <cmath> as every other caller does.
TEST(Transcendental, CmathCallsOurs) {
  auto system = reinterpret_cast<float (*)(float)>(dlsym(RTLD_NEXT, "sinf"));
  auto xs = Uniform(-4, 4, 20000, 31);
  int differ = 0;
  for (float x : xs) {
    volatile float v = x;  // no folding at compile time
    float s = 0, c = 0;
    float input = v;
    s = std::sin(input);
    c = std::cos(input);
    ASSERT_EQ(s, Sin(x));
    ASSERT_EQ(c, Cos(x));
    ASSERT_EQ(std::atan2(input, 1.5f), Atan2(x, 1.5f));
    if (system && system(x) != Sin(x)) ++differ;
  }
#ifdef __GLIBC__
  EXPECT_GT(differ, 10);
#endif
}

}  // namespace
}  // namespace pt::maths
