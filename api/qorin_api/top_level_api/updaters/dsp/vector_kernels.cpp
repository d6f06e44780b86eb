/*
 * Runs arithmetic over arrays of doubles in two-lane SSE2 registers. The public functions mostly
 * supply a small operation on one register, and three templates do the walking: eachPair writes an
 * output array, pairSum adds terms up, and pairFold finds an extreme. The templates also deal with
 * lengths that are not a multiple of eight, and their unaligned loads and stores accept any double
 * array. The float functions have loops of their own, and vecDot chooses between two
 * implementations by processor.
 */
#include "qorin_api/top_level_api/updaters/dsp/vector_kernels.h"

#include "qorin_api/top_level_api/updaters/dsp/host_system_info.h"

#include <emmintrin.h>

#include <limits>

namespace dsp {
namespace {

// Two-lane operations, eight elements a step, then the remaining pairs, then the last element
// in the low lane. Every pair is loaded before it is stored, so out may be an input.
template <class Op>
void eachPair(const double* a, const double* b, double* out, size_t n, Op op)
{
    size_t i = 0;
    // The output may begin exactly where an input begins, but not a little after it: with out = a
    // + 1 the first store would change a[2] before the next load reads it.
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_pd(out + i, op(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
        _mm_storeu_pd(out + i + 2, op(_mm_loadu_pd(a + i + 2), _mm_loadu_pd(b + i + 2)));
        _mm_storeu_pd(out + i + 4, op(_mm_loadu_pd(a + i + 4), _mm_loadu_pd(b + i + 4)));
        _mm_storeu_pd(out + i + 6, op(_mm_loadu_pd(a + i + 6), _mm_loadu_pd(b + i + 6)));
    }
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(out + i, op(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
    // The load sets the upper lane to zero and the store writes only the lower one. Whatever op
    // makes of the zeros, such as NaN from 0 / 0 in vecDiv, is dropped, and nothing is written
    // past n.
    if (i < n)
        _mm_store_sd(out + i, op(_mm_load_sd(a + i), _mm_load_sd(b + i)));
}

// One-input form: x is passed twice and the second register ignored.
template <class Op>
void eachPair(const double* x, double* out, size_t n, Op op)
{
    eachPair(x, x, out, n, [&op](__m128d v, __m128d) { return op(v); });
}

// The sum of term(pair) over all elements: elements 8j..8j+1 and 8j+4..8j+5 into the first
// accumulator, 8j+2..8j+3 and 8j+6..8j+7 into the second, remaining pairs and the last
// element into the first; then the accumulators, then their lanes.
template <class Term>
double pairSum(const double* a, const double* b, size_t n, Term term)
{
    // The order of addition is part of the result, since another grouping rounds differently. With
    // 11 elements, 0, 1, 4, 5, 8, 9 and 10 go into first, and 2, 3, 6 and 7 into second.
    __m128d first = _mm_setzero_pd();
    __m128d second = _mm_setzero_pd();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        first = _mm_add_pd(first, term(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
        second = _mm_add_pd(second, term(_mm_loadu_pd(a + i + 2), _mm_loadu_pd(b + i + 2)));
        first = _mm_add_pd(first, term(_mm_loadu_pd(a + i + 4), _mm_loadu_pd(b + i + 4)));
        second = _mm_add_pd(second, term(_mm_loadu_pd(a + i + 6), _mm_loadu_pd(b + i + 6)));
    }
    for (; i + 2 <= n; i += 2)
        first = _mm_add_pd(first, term(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
    // Adds in the lower lane only and keeps the upper lane of first as it is.
    if (i < n)
        first = _mm_add_sd(first, term(_mm_load_sd(a + i), _mm_load_sd(b + i)));
    const __m128d sum = _mm_add_pd(first, second);
    // unpackhi brings the upper lane down, so that the two lane sums can be added.
    return _mm_cvtsd_f64(_mm_add_sd(sum, _mm_unpackhi_pd(sum, sum)));
}

template <class Term>
double pairSum(const double* x, size_t n, Term term)
{
    return pairSum(x, x, n, [&term](__m128d v, __m128d) { return term(v); });
}

// Folds x[1..n-1] into x[0] with a two-lane minimum or maximum in two accumulators.
template <class Fold, class Prepare>
double pairFold(const double* x, size_t n, Fold fold, Prepare prepare)
{
    // Must come before x[0] is read; with n = 0 the pointer may be null.
    if (n == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Starting from the first element in all lanes needs no neutral value, and counting an element
    // twice does not change a minimum or maximum. The loops therefore begin at index 1: of 10
    // elements, 1 to 8 form a step and 9 is the last one.
    __m128d first = prepare(_mm_set1_pd(x[0]));
    __m128d second = first;
    size_t i = 1;
    for (; i + 8 <= n; i += 8) {
        first = fold(first, prepare(_mm_loadu_pd(x + i)));
        second = fold(second, prepare(_mm_loadu_pd(x + i + 2)));
        first = fold(first, prepare(_mm_loadu_pd(x + i + 4)));
        second = fold(second, prepare(_mm_loadu_pd(x + i + 6)));
    }
    for (; i + 2 <= n; i += 2)
        first = fold(first, prepare(_mm_loadu_pd(x + i)));
    // Both lanes get the element. A load with a zero upper lane would bring in a value that is not
    // in the array: the minimum of {3, 5} would become 0.
    if (i < n)
        first = fold(first, prepare(_mm_set1_pd(x[i])));
    const __m128d both = fold(first, second);
    return _mm_cvtsd_f64(fold(both, _mm_unpackhi_pd(both, both)));
}

// Passes values through unchanged, as the term of a plain sum or the prepare step of a plain
// extreme.
__m128d same(__m128d v)
{
    return v;
}

__m128d square(__m128d v)
{
    return _mm_mul_pd(v, v);
}

} // namespace

void vecAdd(const double* a, const double* b, double* out, size_t n)
{
    eachPair(a, b, out, n, [](__m128d x, __m128d y) { return _mm_add_pd(x, y); });
}

void vecAddF32(const float* a, const float* b, float* out, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = a[i] + b[i];
}

void vecSub(const double* a, const double* b, double* out, size_t n)
{
    eachPair(a, b, out, n, [](__m128d x, __m128d y) { return _mm_sub_pd(x, y); });
}

void vecMul(const double* a, const double* b, double* out, size_t n)
{
    eachPair(a, b, out, n, [](__m128d x, __m128d y) { return _mm_mul_pd(x, y); });
}

void vecDiv(const double* a, const double* b, double* out, size_t n)
{
    eachPair(a, b, out, n, [](__m128d x, __m128d y) { return _mm_div_pd(x, y); });
}

// _mm_min_pd works as x < y ? x : y, so where either element is NaN the result is the one from b.
// vecMax follows the same rule with >.
void vecMin(const double* a, const double* b, double* out, size_t n)
{
    eachPair(a, b, out, n, [](__m128d x, __m128d y) { return _mm_min_pd(x, y); });
}

void vecMax(const double* a, const double* b, double* out, size_t n)
{
    eachPair(a, b, out, n, [](__m128d x, __m128d y) { return _mm_max_pd(x, y); });
}

void vecMulScaled(const double* a, const double* b, double* out, size_t n, double k)
{
    // Multiplying by 1 changes no value, so the second multiplication is skipped.
    if (k == 1.0)
        return vecMul(a, b, out, n);
    const __m128d factor = _mm_set1_pd(k);
    eachPair(a, b, out, n, [factor](__m128d x, __m128d y) { return _mm_mul_pd(_mm_mul_pd(x, y), factor); });
}

void vecAxpy(const double* a, const double* b, double* out, size_t n, double k)
{
    const __m128d factor = _mm_set1_pd(k);
    // Product and sum are rounded separately; a fused multiply-add here would change the last
    // bits.
    eachPair(a, b, out, n, [factor](__m128d x, __m128d y) { return _mm_add_pd(_mm_mul_pd(x, factor), y); });
}

void vecAxpyInPlace(const double* a, double* b, size_t n, double k)
{
    // b is both second input and output, which works because eachPair loads a pair before it
    // stores it.
    vecAxpy(a, b, b, n, k);
}

void vecLinComb(const double* a, const double* b, double* out, size_t n, double k1, double k2)
{
    const __m128d first = _mm_set1_pd(k1);
    const __m128d second = _mm_set1_pd(k2);
    eachPair(a, b, out, n, [first, second](__m128d x, __m128d y) {
        return _mm_add_pd(_mm_mul_pd(x, first), _mm_mul_pd(y, second));
    });
}

void vecLerp(const double* a, const double* b, double* out, size_t n, double k)
{
    const __m128d factor = _mm_set1_pd(k);
    // k = 0 gives a for finite inputs, but k = 1 may miss b by rounding: for a = 1e16 and b = 1
    // the difference rounds to -1e16 and the result is 0. k is not limited to 0..1; values outside
    // extrapolate.
    eachPair(a, b, out, n,
             [factor](__m128d x, __m128d y) { return _mm_add_pd(x, _mm_mul_pd(_mm_sub_pd(y, x), factor)); });
}

void vecAddScalar(const double* x, double* out, size_t n, double k)
{
    const __m128d value = _mm_set1_pd(k);
    eachPair(x, out, n, [value](__m128d v) { return _mm_add_pd(v, value); });
}

void vecSubScalar(const double* x, double* out, size_t n, double k)
{
    const __m128d value = _mm_set1_pd(k);
    eachPair(x, out, n, [value](__m128d v) { return _mm_sub_pd(v, value); });
}

void vecScale(const double* x, double* out, size_t n, double k)
{
    const __m128d factor = _mm_set1_pd(k);
    eachPair(x, out, n, [factor](__m128d v) { return _mm_mul_pd(v, factor); });
}

void vecDivScalar(const double* x, double* out, size_t n, double k)
{
    // One division, then a multiplication per element, so results can differ in the last bit from
    // x / k. With k = 0 the factor is infinite: nonzero elements become infinite and zeros NaN.
    vecScale(x, out, n, 1.0 / k);
}

void vecSqrtScaled(const double* x, double* out, size_t n, double k)
{
    if (k == 1.0)
        return eachPair(x, out, n, [](__m128d v) { return _mm_sqrt_pd(v); });
    const __m128d factor = _mm_set1_pd(k);
    // The factor is applied under the root, so an element whose product with k is negative becomes
    // NaN.
    eachPair(x, out, n, [factor](__m128d v) { return _mm_sqrt_pd(_mm_mul_pd(v, factor)); });
}

void vecSquareScaled(const double* x, double* out, size_t n, double k)
{
    if (k == 1.0)
        return eachPair(x, out, n, square);
    const __m128d factor = _mm_set1_pd(k);
    eachPair(x, out, n, [factor](__m128d v) { return _mm_mul_pd(square(v), factor); });
}

void vecAccumulateSquares(const double* x, double* y, size_t n)
{
    // y is read as the running sums and written back, so it must hold valid values before the
    // first call.
    eachPair(x, y, y, n, [](__m128d v, __m128d sum) { return _mm_add_pd(sum, square(v)); });
}

void vecSmoothSquares(const double* x, double* y, size_t n, double k1, double k2)
{
    const __m128d first = _mm_set1_pd(k1);
    const __m128d second = _mm_set1_pd(k2);
    // k1 weighs the new square and k2 the old value: x = 3, y = 4, k1 = 0.25 and k2 = 0.75 give
    // 2.25 + 3 = 5.25. Nothing requires the weights to add up to 1.
    eachPair(x, y, y, n, [first, second](__m128d v, __m128d old) {
        return _mm_add_pd(_mm_mul_pd(square(v), first), _mm_mul_pd(old, second));
    });
}

double vecSum(const double* x, size_t n)
{
    return pairSum(x, n, same);
}

float vecSumF32(const float* x, size_t n)
{
    __m128 sum = _mm_setzero_ps();
    size_t i = 0;
    // Element i goes into lane i % 4; the up to three left over are all added to the first lane.
    for (; i + 4 <= n; i += 4)
        sum = _mm_add_ps(sum, _mm_loadu_ps(x + i));
    for (; i < n; ++i)
        sum = _mm_add_ss(sum, _mm_load_ss(x + i));
    const __m128 halves = _mm_add_ps(sum, _mm_movehl_ps(sum, sum)); // first + third, second + fourth
    // The shuffle moves the second lane down to be added to the first.
    return _mm_cvtss_f32(_mm_add_ss(halves, _mm_shuffle_ps(halves, halves, 1)));
}

double vecSumSquares(const double* x, size_t n)
{
    return pairSum(x, n, square);
}

double vecSumCubes(const double* x, size_t n)
{
    return pairSum(x, n, [](__m128d v) { return _mm_mul_pd(square(v), v); });
}

double vecMinValue(const double* x, size_t n)
{
    return pairFold(x, n, [](__m128d a, __m128d b) { return _mm_min_pd(a, b); }, same);
}

double vecMaxValue(const double* x, size_t n)
{
    return pairFold(x, n, [](__m128d a, __m128d b) { return _mm_max_pd(a, b); }, same);
}

double vecMaxAbs(const double* x, size_t n)
{
    // -0.0 has only the sign bit set, and andnot clears that bit. This happens before folding, so
    // -7 competes as 7 against 3.
    const __m128d sign = _mm_set1_pd(-0.0);
    return pairFold(x, n, [](__m128d a, __m128d b) { return _mm_max_pd(a, b); },
                    [sign](__m128d v) { return _mm_andnot_pd(sign, v); });
}

double vecDot(const double* a, const double* b, size_t n)
{
    // Set once, by the first call; the language makes other threads calling at the same time wait
    // for it. Both features are required because vecDotAvx2Fma uses both instruction sets. The
    // variants round differently, so the last bits can depend on the processor.
    static const bool avx2Fma = HostSystemInfo::hasFeature(AVX2) && HostSystemInfo::hasFeature(FMA);
    return avx2Fma ? vecDotAvx2Fma(a, b, n) : vecDotSse2(a, b, n);
}

double vecDotSse2(const double* a, const double* b, size_t n)
{
    // Each product is rounded before it is added, unlike in the fused variant.
    return pairSum(a, b, n, [](__m128d x, __m128d y) { return _mm_mul_pd(x, y); });
}

// Here and in vecToF64 the output is the first argument, not the one after the inputs. Each value
// is rounded to float precision.
void vecToF32(float* out, const double* x, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(x[i]);
}

// Exact, since a double can hold any float value.
void vecToF64(double* out, const float* x, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<double>(x[i]);
}

} // namespace dsp
