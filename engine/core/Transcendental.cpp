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
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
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
// 2^-54 of the result. The polynomials are evaluated in pairs of terms (Estrin's scheme), whose
// multiplications run side by side.
double SinPoly(double r) {
  double s = r * r, s2 = s * s, s4 = s2 * s2;
  double p = (InverseFactorial(5) * s - InverseFactorial(3)) +
             s2 * (InverseFactorial(9) * s - InverseFactorial(7)) +
             s4 * ((InverseFactorial(13) * s - InverseFactorial(11)) - s2 * InverseFactorial(15));
  return r + r * s * p;
}
double CosPoly(double r) {
  double s = r * r, s2 = s * s, s4 = s2 * s2;
  double p = (InverseFactorial(4) * s - InverseFactorial(2)) +
             s2 * (InverseFactorial(8) * s - InverseFactorial(6)) +
             s4 * ((InverseFactorial(12) * s - InverseFactorial(10)) +
                   s2 * (InverseFactorial(16) * s - InverseFactorial(14)));
  return 1 + s * p;
}

// x = (4n + quadrant) * pi/2 + r with |r| <= about pi/4, for a finite float x.
double ReduceQuarterTurns(float x, int* quadrant) {
  uint32_t u = Bits(x);
  int biased = int((u >> 23) & 0xff);
  double d = x;
  if ((u & 0x7fffffffu) < 0x3f480000u) {
    // |x| < 0.78125 < pi/4: the reduction below would give k = 0 and r = x exactly.
    *quadrant = 0;
    return d;
  }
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

// sin x and cos x for a finite x: the polynomials of r, exchanged and negated by the quadrant.
void SinCosDouble(float x, double* sinOut, double* cosOut) {
  if (x == 0) {
    *sinOut = x, *cosOut = 1;  // keeps the sign of a zero
    return;
  }
  int q = 0;
  double r = ReduceQuarterTurns(x, &q);
  double sr = SinPoly(r), cr = CosPoly(r);
  double s = (q & 1) ? cr : sr, c = (q & 1) ? -sr : cr;
  *sinOut = (q & 2) ? -s : s;
  *cosOut = (q & 2) ? -c : c;
}
// One of the two: only its polynomial is evaluated.
double SinOrCos(float x, bool cosine) {
  if (x == 0) return cosine ? 1.0 : double(x);
  int q = 0;
  double r = ReduceQuarterTurns(x, &q);
  if (cosine) q = (q + 1) & 3;  // cos x = sin(x + pi/2)
  double v = (q & 1) ? CosPoly(r) : SinPoly(r);
  return (q & 2) ? -v : v;
}

// atan(j/16) for j = 0..16.
constexpr double kAtanSixteenths[17] = {
    0,
    0x1.ff55bb72cfdeap-5,
    0x1.fd5ba9aac2f6ep-4,
    0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3,
    0x1.362773707ebccp-2,
    0x1.6f61941e4def1p-2,
    0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2,
    0x1.0657e94db30d0p-1,
    0x1.1e00babdefeb4p-1,
    0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1,
    0x1.5d58987169b18p-1,
    0x1.700a7c5784634p-1,
    0x1.819d0b7158a4dp-1,
    0x1.921fb54442d18p-1,
};

// The angle of (x, y) for x, y >= 0, not both zero and not both infinite.
double AngleFirstQuadrant(double y, double x) {
  bool steep = y > x;
  if (steep) {
    double t = x;
    x = y;
    y = t;
  }
  double r = 0;
  if (x < kInfinity) {
    // atan(y/x) = atan(c) + atan((y - c x) / (x + c y)) with c the nearest sixteenth to y/x,
    // which leaves |t| <= 1/32 for six terms of the series.
    double j = Nearest(16 * (y / x));
    double c = j * 0.0625;
    double t = (y - c * x) / (x + c * y);
    double s = t * t, s2 = s * s;
    double p = (s / 5 - 1.0 / 3) + s2 * (s / 9 - 1.0 / 7) - s2 * s2 / 11;
    r = kAtanSixteenths[int(j)] + (t + t * s * p);
  }
  return steep ? kPio2 - r : r;
}

// 2^(j/16) for j = 0..15.
constexpr double kExp2Sixteenths[16] = {
    0x1.0000000000000p+0, 0x1.0b5586cf9890fp+0, 0x1.172b83c7d517bp+0, 0x1.2387a6e756238p+0,
    0x1.306fe0a31b715p+0, 0x1.3dea64c123422p+0, 0x1.4bfdad5362a27p+0, 0x1.5ab07dd485429p+0,
    0x1.6a09e667f3bcdp+0, 0x1.7a11473eb0187p+0, 0x1.8ace5422aa0dbp+0, 0x1.9c49182a3f090p+0,
    0x1.ae89f995ad3adp+0, 0x1.c199bdd85529cp+0, 0x1.d5818dcfba487p+0, 0x1.ea4afa2a490dap+0,
};
// ln(2)/16, the high part short enough that k times it is exact for every k we meet.
constexpr double kLn2Over16Hi = 0x1.62e42fefa3000p-5;
constexpr double kLn2Over16Lo = 0x1.3de6af278ece6p-46;
constexpr double kSixteenOverLn2 = 0x1.71547652b82fep+4;

// e^r * 2^(k/16) for |r| <= about ln(2)/32 and |k| < 2^14.
double ExpSixteenths(double r, double k) {
  int64_t n = int64_t(k);
  double r2 = r * r;
  double p = (1 + r) + r2 * (0.5 + r * InverseFactorial(3)) +
             r2 * r2 * ((InverseFactorial(4) + r * InverseFactorial(5)) + r2 * InverseFactorial(6));
  return kExp2Sixteenths[n & 15] * p * PowerOfTwo(int(n >> 4));
}
// e^v for |v| < 700.
double ExpDouble(double v) {
  double k = Nearest(v * kSixteenOverLn2);
  return ExpSixteenths((v - k * kLn2Over16Hi) - k * kLn2Over16Lo, k);
}

// ln(1 + (2j+1)/32) for j = 0..15: the centres of the sixteen bins of a significand.
constexpr double kLogCentres[16] = {
    0x1.f829b0e783300p-6, 0x1.6f0d28ae56b4cp-4, 0x1.29552f81ff523p-3, 0x1.9525a9cf456b4p-3,
    0x1.fb9186d5e3e2bp-3, 0x1.2e8e2bae11d31p-2, 0x1.5d1bdbf5809cap-2, 0x1.89a3386c1425bp-2,
    0x1.b44f77bcc8f63p-2, 0x1.dd46a04c1c4a1p-2, 0x1.02552a5a5d0ffp-1, 0x1.154c3d2f4d5eap-1,
    0x1.2795e1289b11bp-1, 0x1.393e0d3562a1ap-1, 0x1.4a4f85db03ebbp-1, 0x1.5ad404c359f2dp-1,
};
// ln(a/b) = 2 atanh(s), s = (a-b)/(a+b), for |s| <= 1/31: six terms of the series.
double LogOfRatio(double a, double b) {
  double s = (a - b) / (a + b);
  double s2 = s * s, s4 = s2 * s2;
  double p = (s2 / 3 + 1) + s4 * (s2 / 7 + 1.0 / 5) + s4 * s4 * (s2 / 11 + 1.0 / 9);
  return 2 * s * p;
}
// ln d = e ln 2 + ln m for a positive finite double d: returns e and ln m (ln d itself, e = 0,
// close to 1, where the sum would lose the small result's digits).
double LogParts(double d, int* exponent) {
  if (Abs(d - 1) < 0.0625) {
    *exponent = 0;
    return LogOfRatio(d, 1);
  }
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  *exponent = int((u >> 52) & 0x7ff) - 1023;
  int j = int((u >> 48) & 15);
  u = (u & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
  double m;
  std::memcpy(&m, &u, sizeof m);
  return kLogCentres[j] + LogOfRatio(m, 1 + (2 * j + 1) * 0.03125);
}
double LogDouble(double d) {
  int e = 0;
  double lm = LogParts(d, &e);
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
  return float(SinOrCos(x, false));
}

float Cos(float x) {
  if ((Bits(x) & 0x7fffffffu) >= 0x7f800000u) return x - x;
  return float(SinOrCos(x, true));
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
  double a = AngleFirstQuadrant(Abs(x), 1);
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
  double k = Nearest(16 * double(x));
  return float(ExpSixteenths((x - k * 0.0625) * kLn2, k));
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
  double lm = LogParts(x, &e);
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
