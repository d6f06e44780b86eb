// Compiled for every x86-64 processor; only this function uses AVX2 and FMA, and vecDot calls
// it only where the processor reports both.

#include "qorin_api/top_level_api/updaters/dsp/vector_kernels.h"

#include <immintrin.h>

namespace dsp {

__attribute__((target("avx2,fma"))) double vecDotAvx2Fma(const double* a, const double* b, size_t n)
{
    __m128d sum = _mm_setzero_pd();
    size_t i = 0;
    if (n >= 8) {
        __m256d first = _mm256_setzero_pd();
        __m256d second = _mm256_setzero_pd();
        for (; i + 8 <= n; i += 8) {
            first = _mm256_fmadd_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i), first);
            second = _mm256_fmadd_pd(_mm256_loadu_pd(a + i + 4), _mm256_loadu_pd(b + i + 4), second);
        }
        const __m256d four = _mm256_add_pd(first, second);
        const __m128d two = _mm_add_pd(_mm256_extractf128_pd(four, 1), _mm256_castpd256_pd128(four));
        sum = _mm_add_sd(two, _mm_unpackhi_pd(two, two));
    }
    // Below 8 elements the whole product is this scalar chain from 0.
    for (; i < n; ++i)
        sum = _mm_fmadd_sd(_mm_load_sd(a + i), _mm_load_sd(b + i), sum);
    return _mm_cvtsd_f64(sum);
}

} // namespace dsp
