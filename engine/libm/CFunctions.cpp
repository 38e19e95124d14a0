// The C library's names for the maths functions, defined in every program so that every caller
// (our code through <cmath>, and Bullet and Detour, shared libraries or static) gets our own
// functions and not the system's: glibc and musl round some results differently, and the game
// must play the same on every build. Nothing here includes <cmath>, whose declarations differ
// from one C library to the next.
#include "engine/core/Transcendental.h"

extern "C" {

float sinf(float x) {
  return pt::maths::Sin(x);
}
float cosf(float x) {
  return pt::maths::Cos(x);
}
// The compiler turns a sine and a cosine of one angle into this call.
void sincosf(float x, float* s, float* c) {
  pt::maths::SinCos(x, s, c);
}
float tanf(float x) {
  return pt::maths::Tan(x);
}
float asinf(float x) {
  return pt::maths::Asin(x);
}
float acosf(float x) {
  return pt::maths::Acos(x);
}
float atanf(float x) {
  return pt::maths::Atan(x);
}
float atan2f(float y, float x) {
  return pt::maths::Atan2(y, x);
}
float expf(float x) {
  return pt::maths::Exp(x);
}
float exp2f(float x) {
  return pt::maths::Exp2(x);
}
float logf(float x) {
  return pt::maths::Log(x);
}
float log2f(float x) {
  return pt::maths::Log2(x);
}
float powf(float x, float y) {
  return pt::maths::Pow(x, y);
}
float tanhf(float x) {
  return pt::maths::Tanh(x);
}
}
