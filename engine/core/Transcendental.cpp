#include "engine/core/Transcendental.h"

#include <cstdint>
#include <cstring>

// Every function works in double on the float argument and rounds once at the end: the double
// result is good to a few parts in 2^53, so the float is nearly always the correctly rounded one
// and never a whole ulp away. Only +, -, *, / and sqrt are used (contraction is off for the whole
// build), so every processor and compiler gets the same bits. sqrt is exact in IEEE arithmetic;
// this file must call no other maths function, since those names lead back here.

namespace pt::maths {
namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPio2 = 0x1.921fb54442d18p+0;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts; the first two have 28 significant bits, so k times them is exact for the
// quadrant counts k below 2^25 that the short reduction meets.
constexpr double kPio2Part1 = 0x1.921fb54000000p+0;
constexpr double kPio2Part2 = 0x1.10b4610000000p-30;
constexpr double kPio2Part3 = 0x1.a62633145c06ep-58;
// ln 2 with the high part short enough that k times it is exact for any exponent we meet.
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;
constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kInfinity = __builtin_inf();

// 2/pi in binary, bits 1 to 256 after the point: enough for the largest float's reduction.
constexpr uint32_t kTwoOverPiBits[8] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                        0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

uint32_t Bits(float x) {
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}
bool IsNan(float x) {
  return (Bits(x) & 0x7fffffffu) > 0x7f800000u;
}
bool SignBit(float x) {
  return (Bits(x) >> 31) != 0;
}
double Abs(double x) {
  return __builtin_fabs(x);
}
// sqrt is one correctly rounded instruction everywhere; the builtin keeps it off any library.
double Sqrt(double x) {
  return __builtin_sqrt(x);
}
// Round to the nearest integer (ties to even) for |v| < 2^51, by the add-and-subtract trick.
double Nearest(double v) {
  constexpr double kShift = 0x1.8p52;
  return (v + kShift) - kShift;
}
// 2^k for -1022 <= k <= 1023.
double PowerOfTwo(int k) {
  uint64_t u = uint64_t(k + 1023) << 52;
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// 1/n!, evaluated by the compiler once (exactly as IEEE division on every compiler).
constexpr double InverseFactorial(int n) {
  double f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return 1.0 / f;
}

// Taylor series of sine and cosine around 0 for |r| <= pi/4: the first term left out is below
// 2^-54 of the result.
double SinPoly(double r) {
  double s = r * r;
  double p = -InverseFactorial(15);
  p = p * s + InverseFactorial(13);
  p = p * s - InverseFactorial(11);
  p = p * s + InverseFactorial(9);
  p = p * s - InverseFactorial(7);
  p = p * s + InverseFactorial(5);
  p = p * s - InverseFactorial(3);
  return r + r * s * p;
}
double CosPoly(double r) {
  double s = r * r;
  double p = InverseFactorial(16);
  p = p * s - InverseFactorial(14);
  p = p * s + InverseFactorial(12);
  p = p * s - InverseFactorial(10);
  p = p * s + InverseFactorial(8);
  p = p * s - InverseFactorial(6);
  p = p * s + InverseFactorial(4);
  p = p * s - InverseFactorial(2);
  return 1 + s * p;
}

// x = (4n + quadrant) * pi/2 + r with |r| <= about pi/4, for a finite float x.
double ReduceQuarterTurns(float x, int* quadrant) {
  uint32_t u = Bits(x);
  int biased = int((u >> 23) & 0xff);
  double d = x;
  if (biased < 127 + 25) {
    double k = Nearest(d * kTwoOverPi);
    *quadrant = int(int64_t(k) & 3);
    return ((d - k * kPio2Part1) - k * kPio2Part2) - k * kPio2Part3;
  }
  // A large x: multiply its 24-bit significand by the 128 bits of 2/pi that decide the quarter
  // turn and the fraction within it (the bits before them add whole multiples of four turns).
  uint64_t m = (u & 0x7fffffu) | 0x800000u;
  int e = biased - 150;  // x = m * 2^e, 2 <= e <= 104
  int first = e - 2;     // index of bit e-1 of 2/pi, from 0
  int word = first / 32, shift = first % 32;
  uint32_t w[4];
  for (int i = 0; i < 4; ++i) {
    uint64_t pair = (uint64_t(kTwoOverPiBits[word + i]) << 32) | kTwoOverPiBits[word + i + 1];
    w[i] = uint32_t(pair >> (32 - shift));
  }
  uint64_t a3 = m * w[3];
  uint64_t a2 = m * w[2] + (a3 >> 32);
  uint64_t a1 = m * w[1] + (a2 >> 32);
  uint64_t a0 = m * w[0] + (a1 >> 32);
  // The product is the quarter turns times 2^126: bits 126 and 127 are the quarter turn (the
  // bits above add whole turns), the 126 bits below the fraction within it.
  uint64_t top = ((a0 & 0xffffffffu) << 32) | (a1 & 0xffffffffu);
  uint64_t bottom = ((a2 & 0xffffffffu) << 32) | (a3 & 0xffffffffu);
  int q = int(top >> 62);
  uint64_t high = (top << 2) | (bottom >> 62);
  uint64_t low = bottom << 2;
  // A fraction of a half or more is the next quarter turn minus a little: reading the high word
  // as signed does that subtraction.
  if (high >> 63) q = (q + 1) & 3;
  double fraction = double(int64_t(high)) * 0x1p-64 + double(low) * 0x1p-128;
  *quadrant = q;
  double r = fraction * kPio2;
  if (SignBit(x)) {
    // -x is as many quarter turns the other way.
    *quadrant = (4 - q) & 3;
    r = -r;
  }
  return r;
}

void SinCosDouble(float x, double* s, double* c) {
  if (x == 0) {
    *s = x, *c = 1;  // keeps the sign of a zero
    return;
  }
  int q = 0;
  double r = ReduceQuarterTurns(x, &q);
  double sr = SinPoly(r), cr = CosPoly(r);
  switch (q) {
    case 0:
      *s = sr, *c = cr;
      break;
    case 1:
      *s = cr, *c = -sr;
      break;
    case 2:
      *s = -sr, *c = -cr;
      break;
    default:
      *s = -cr, *c = sr;
      break;
  }
}

// atan(a) for a >= 0 (infinity included).
double AtanNonNegative(double a) {
  bool inverted = a > 1;
  if (inverted) a = 1 / a;
  // Halve the angle twice, tan(t/2) = tan t / (1 + sqrt(1 + tan^2 t)), so that a <= tan(pi/16)
  // and twelve terms of the series are enough.
  a = a / (1 + Sqrt(1 + a * a));
  a = a / (1 + Sqrt(1 + a * a));
  double s = a * a;
  double p = -1.0 / 23;
  for (int n = 21; n >= 1; n -= 2) p = (n % 4 == 1 ? 1.0 : -1.0) / n + s * p;
  double t = 4 * (a * p);
  return inverted ? kPio2 - t : t;
}
// The angle of (x, y) for x, y >= 0, not both zero and not both infinite.
double AngleFirstQuadrant(double y, double x) {
  return y <= x ? AtanNonNegative(y / x) : kPio2 - AtanNonNegative(x / y);
}

// e^r * 2^k for |r| <= about ln(2)/2 and -1022 <= k <= 1023.
double ScaledExp(double r, int k) {
  double p = InverseFactorial(13);
  for (int n = 12; n >= 0; --n) p = p * r + InverseFactorial(n);
  return p * PowerOfTwo(k);
}
// e^v for -745 < v < 709.
double ExpDouble(double v) {
  double k = Nearest(v * kInvLn2);
  double r = (v - k * kLn2Hi) - k * kLn2Lo;
  return ScaledExp(r, int(k));
}

// For a positive finite double d: d = 2^e * m with sqrt(1/2) <= m < sqrt(2), and ln m.
double LogOfSignificand(double d, int* exponent) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  int e = int((u >> 52) & 0x7ff) - 1023;
  u = (u & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
  double m;
  std::memcpy(&m, &u, sizeof m);
  if (m > 0x1.6a09e667f3bcdp+0) {
    m *= 0.5;
    ++e;
  }
  *exponent = e;
  // ln m = 2 atanh(s) with s = (m-1)/(m+1), |s| <= 0.1716.
  double s = (m - 1) / (m + 1);
  double s2 = s * s;
  double p = 1.0 / 21;
  for (int n = 19; n >= 1; n -= 2) p = 1.0 / n + s2 * p;
  return 2 * s * p;
}
double LogDouble(double d) {
  int e = 0;
  double lm = LogOfSignificand(d, &e);
  return e * kLn2 + lm;
}

bool IsInteger(float y) {
  float a = y < 0 ? -y : y;
  return a >= 0x1p23f || float(int32_t(a)) == a;
}
bool IsOddInteger(float y) {
  float a = y < 0 ? -y : y;
  return a < 0x1p24f && float(int32_t(a)) == a && (int32_t(a) & 1);
}

}  // namespace

float Sin(float x) {
  if ((Bits(x) & 0x7fffffffu) >= 0x7f800000u) return x - x;
  double s, c;
  SinCosDouble(x, &s, &c);
  return float(s);
}

float Cos(float x) {
  if ((Bits(x) & 0x7fffffffu) >= 0x7f800000u) return x - x;
  double s, c;
  SinCosDouble(x, &s, &c);
  return float(c);
}

void SinCos(float x, float* sinOut, float* cosOut) {
  if ((Bits(x) & 0x7fffffffu) >= 0x7f800000u) {
    *sinOut = *cosOut = x - x;
    return;
  }
  double s, c;
  SinCosDouble(x, &s, &c);
  *sinOut = float(s);
  *cosOut = float(c);
}

float Tan(float x) {
  if ((Bits(x) & 0x7fffffffu) >= 0x7f800000u) return x - x;
  double s, c;
  SinCosDouble(x, &s, &c);
  return float(s / c);
}

float Atan(float x) {
  if (IsNan(x)) return x + x;
  double a = AtanNonNegative(Abs(x));
  return float(SignBit(x) ? -a : a);
}

float Atan2(float y, float x) {
  if (IsNan(x) || IsNan(y)) return x + y;
  double ay = Abs(y), ax = Abs(x);
  double a;
  if (ay == 0)
    a = 0;
  else if (ax == ay && ax > 0x1p1023)
    a = kPio2 / 2;  // both infinite
  else
    a = AngleFirstQuadrant(ay, ax);
  if (SignBit(x)) a = kPi - a;
  return float(SignBit(y) ? -a : a);
}

float Asin(float x) {
  double d = x;
  if (!(Abs(d) <= 1)) return (x - x) / (x - x);
  if (d == 0) return x;
  double c = Sqrt((1 - d) * (1 + d));
  double a = AngleFirstQuadrant(Abs(d), c);
  return float(d < 0 ? -a : a);
}

float Acos(float x) {
  double d = x;
  if (!(Abs(d) <= 1)) return (x - x) / (x - x);
  double c = Sqrt((1 - d) * (1 + d));
  double a = AngleFirstQuadrant(c, Abs(d));
  return float(d < 0 ? kPi - a : a);
}

float Exp(float x) {
  if (IsNan(x)) return x + x;
  if (x > 128) return float(kInfinity);
  if (x < -160) return 0;
  return float(ExpDouble(x));
}

float Exp2(float x) {
  if (IsNan(x)) return x + x;
  if (x > 129) return float(kInfinity);
  if (x < -160) return 0;
  double k = Nearest(x);
  return float(ScaledExp((x - k) * kLn2, int(k)));
}

float Log(float x) {
  if (IsNan(x)) return x + x;
  if (x < 0) return (x - x) / (x - x);
  if (x == 0) return -1 / (x * x);
  if (x == float(kInfinity)) return x;  // infinity
  return float(LogDouble(x));
}

float Log2(float x) {
  if (IsNan(x)) return x + x;
  if (x < 0) return (x - x) / (x - x);
  if (x == 0) return -1 / (x * x);
  if (x == float(kInfinity)) return x;
  int e = 0;
  double lm = LogOfSignificand(x, &e);
  return float(e + lm * kInvLn2);
}

float Pow(float x, float y) {
  if (y == 0 || x == 1) return 1;
  if (IsNan(x) || IsNan(y)) return x + y;
  float ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
  const float kInf = float(kInfinity);
  if (ay == kInf) {
    if (ax == 1) return 1;
    return (ax > 1) == (y > 0) ? kInf : 0.0f;
  }
  bool oddY = IsOddInteger(y);
  if (x == 0 || ax == kInf) {
    // 0^y and inf^y: zero or infinity, with x's sign for an odd integer y.
    bool big = (x == 0) == (y < 0);
    float r = big ? kInf : 0.0f;
    return oddY && SignBit(x) ? -r : r;
  }
  if (x < 0 && !IsInteger(y)) return (x - x) / (x - x);
  double v = y * LogDouble(ax);
  double r = v > 129 ? kInfinity : v < -160 ? 0.0 : ExpDouble(v);
  return float(x < 0 && oddY ? -r : r);
}

float Tanh(float x) {
  if (IsNan(x)) return x + x;
  double d = Abs(x);
  double t;
  if (d >= 10) {
    t = 1;
  } else if (d < 0.0625) {
    // The series: e^{2x} - 1 would lose digits this close to zero.
    double s = d * d;
    double p = -1382.0 / 155925;
    p = p * s + 62.0 / 2835;
    p = p * s - 17.0 / 315;
    p = p * s + 2.0 / 15;
    p = p * s - 1.0 / 3;
    t = d + d * s * p;
  } else {
    double e = ExpDouble(2 * d);
    t = (e - 1) / (e + 1);
  }
  return float(SignBit(x) ? -t : t);
}

}  // namespace pt::maths
