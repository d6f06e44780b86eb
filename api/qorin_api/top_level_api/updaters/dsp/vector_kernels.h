#pragma once

#include <cstddef>

// Loops over caller-owned arrays. An output may be the very array of an input (the
// element-wise kernels work in place), never one that partly overlaps another. Every kernel
// accepts n = 0. The reductions add in pairs of lanes, so their last bits may differ from a
// sequential sum.
namespace dsp {

// out[i] = a[i] op b[i]
void vecAdd(const double* a, const double* b, double* out, size_t n);
void vecAddF32(const float* a, const float* b, float* out, size_t n);
void vecSub(const double* a, const double* b, double* out, size_t n);
void vecMul(const double* a, const double* b, double* out, size_t n);
void vecDiv(const double* a, const double* b, double* out, size_t n);
// a[i] if a[i] < b[i], else b[i]
void vecMin(const double* a, const double* b, double* out, size_t n);
// a[i] if a[i] > b[i], else b[i]
void vecMax(const double* a, const double* b, double* out, size_t n);
// a[i] * b[i] * k; k exactly 1 skips the third product
void vecMulScaled(const double* a, const double* b, double* out, size_t n, double k);
// a[i] * k + b[i]
void vecAxpy(const double* a, const double* b, double* out, size_t n, double k);
// b[i] = a[i] * k + b[i]
void vecAxpyInPlace(const double* a, double* b, size_t n, double k);
// a[i] * k1 + b[i] * k2
void vecLinComb(const double* a, const double* b, double* out, size_t n, double k1, double k2);
// a[i] + (b[i] - a[i]) * k
void vecLerp(const double* a, const double* b, double* out, size_t n, double k);

// out[i] = x[i] op k
void vecAddScalar(const double* x, double* out, size_t n, double k);
void vecSubScalar(const double* x, double* out, size_t n, double k);
void vecScale(const double* x, double* out, size_t n, double k);
// x[i] * (1 / k), the reciprocal formed once
void vecDivScalar(const double* x, double* out, size_t n, double k);
// sqrt(x[i] * k); k exactly 1: sqrt(x[i])
void vecSqrtScaled(const double* x, double* out, size_t n, double k);
// x[i]^2 * k; k exactly 1: x[i]^2
void vecSquareScaled(const double* x, double* out, size_t n, double k);

// y[i] = y[i] + x[i]^2
void vecAccumulateSquares(const double* x, double* y, size_t n);
// y[i] = x[i]^2 * k1 + y[i] * k2
void vecSmoothSquares(const double* x, double* y, size_t n, double k1, double k2);

// Sums; 0 for n = 0.
double vecSum(const double* x, size_t n);
float vecSumF32(const float* x, size_t n);
double vecSumSquares(const double* x, size_t n);
double vecSumCubes(const double* x, size_t n);
// Extremes; a quiet NaN for n = 0. vecMaxAbs compares with the sign bits cleared.
double vecMinValue(const double* x, size_t n);
double vecMaxValue(const double* x, size_t n);
double vecMaxAbs(const double* x, size_t n);

// Sum of a[i] * b[i]: vecDotAvx2Fma where the processor reports AVX2 and FMA (asked once per
// process), else vecDotSse2.
double vecDot(const double* a, const double* b, size_t n);
double vecDotSse2(const double* a, const double* b, size_t n);
// Only on a processor with AVX2 and FMA.
double vecDotAvx2Fma(const double* a, const double* b, size_t n);

// out[i] = x[i] rounded to the nearest float / widened to double.
void vecToF32(float* out, const double* x, size_t n);
void vecToF64(double* out, const float* x, size_t n);

} // namespace dsp
