#pragma once
// Our own float sine, arc tangent, exponential and the rest. Every build of the game (glibc on
// x86-64 and arm64, musl in the browser) computes them with this same code, from IEEE +, -, *, /
// and sqrt in double rounded once to float, so a recording made on one plays the same game on
// every other. The C names (sinf, atan2f...) reach these too, Bullet's and Detour's calls included
// (engine/libm). Each result is within one float ulp of the true value.

namespace pt::maths {

float Sin(float x);
float Cos(float x);
void SinCos(float x, float* sinOut, float* cosOut);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);
float Exp(float x);
float Exp2(float x);
float Log(float x);
float Log2(float x);
float Pow(float x, float y);
float Tanh(float x);

}  // namespace pt::maths
